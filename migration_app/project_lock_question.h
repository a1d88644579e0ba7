#pragma once

#include <QMessageBox>

#include <memory>

class QWidget;

// The question whether another instance's lock on a project's working folder may be broken,
// not yet shown; and whether the user's answer in it allows breaking the lock.
std::unique_ptr<QMessageBox> createBreakLockBox(QWidget *parent);
bool breakLockAllowedBy(const QMessageBox &answeredBox);

// Asks the user, over the active window; installed as the projects' lock-break decider.
bool askToBreakProjectLock();
