/*
 * Checks the break-lock question box: its title, question and warning text, and that
 * breakLockAllowedBy reports true only when the box was answered with the Break Lock button.
 */
#include "migration_app/project_lock_question.h"
#include "migration_app/vendor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

TEST(ProjectLockQuestion, NamesTheDesignApplicationAndOnlyBreakLockAllowsBreaking)
{
    std::unique_ptr<QMessageBox> box = createBreakLockBox(nullptr);
    EXPECT_EQ(QStringLiteral("Project is locked"), box->windowTitle());
    EXPECT_EQ(QStringLiteral(
                  "This project is open in another instance of %1. Do you want to break the lock?")
                  .arg(Vendor::orinthApplicationFullName),
              box->text());
    EXPECT_EQ(
        QStringLiteral(
            "Only break the lock if you are sure that the project is not in use. Otherwise, "
            "this could lead to corruption of the project if another application is editing it."),
        box->informativeText());
    // Closed without an answer: the lock stays.
    EXPECT_FALSE(breakLockAllowedBy(*box));

    const QList<QAbstractButton *> buttons = box->buttons();
    // The box must offer exactly two answers.
    ASSERT_EQ(2, buttons.size());
    for (QAbstractButton *button : buttons) {
        // Each answer is clicked on a fresh box, matched by button text, so one box's answer never
        // carries over to the next.
        std::unique_ptr<QMessageBox> answered = createBreakLockBox(nullptr);
        for (QAbstractButton *candidate : answered->buttons()) {
            if (candidate->text() == button->text())
                candidate->click();
        }
        // Only the Break Lock answer may allow breaking; the button text is printed when a row
        // fails.
        EXPECT_EQ(button->text() == QStringLiteral("Break Lock"), breakLockAllowedBy(*answered))
            << button->text().toStdString();
    }
}
