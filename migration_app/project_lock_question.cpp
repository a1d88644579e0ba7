/*
 * Asks the user, in a modal message box, whether a project lock held by another running instance
 * may be broken. createBreakLockBox builds the box and tags its accept button with a dynamic
 * property. breakLockAllowedBy reads the answer back by checking that property on the clicked
 * button, and askToBreakProjectLock runs the two in order over the active window.
 */
#include "migration_app/project_lock_question.h"

#include "migration_app/vendor.h"
#include "project_store/package/quorvel_project.h"

#include <QApplication>
#include <QPushButton>

namespace {
const char *const kBreakLock = "breakLock";
}

std::unique_ptr<QMessageBox> createBreakLockBox(QWidget *parent)
{
    std::unique_ptr<QMessageBox> box(new QMessageBox(parent));
    box->setWindowTitle(QuorvelOrinthProject::tr("Project is locked"));
    box->setText(
        QuorvelOrinthProject::tr(
            "This project is open in another instance of %1. Do you want to break the lock?")
            .arg(Vendor::orinthApplicationFullName));
    box->setInformativeText(QuorvelOrinthProject::tr(
        "Only break the lock if you are sure that the project is not in use. Otherwise, this could "
        "lead to corruption of the project if another application is editing it."));
    QPushButton *breakLock =
        box->addButton(QuorvelOrinthProject::tr("Break Lock"), QMessageBox::AcceptRole);
    // The property, not the button's role, marks the one answer that allows breaking the lock.
    breakLock->setProperty(kBreakLock, true);
    box->addButton(QMessageBox::Cancel);
    return box;
}

bool breakLockAllowedBy(const QMessageBox &answeredBox)
{
    const QAbstractButton *clicked = answeredBox.clickedButton();
    // A box with no clicked button, or one answered with Cancel, gives false.
    return clicked && clicked->property(kBreakLock).toBool();
}

bool askToBreakProjectLock()
{
    std::unique_ptr<QMessageBox> box = createBreakLockBox(QApplication::activeWindow());
    box->exec();
    return breakLockAllowedBy(*box);
}
