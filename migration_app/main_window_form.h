/*
 * Builds the main window's widgets in code. The layout is a Browse row, a vertical splitter
 * holding the Report and Errors panes, and a bottom row with the progress bar, the result label
 * and the Save button, with sunken lines between the rows. Members stay null until setupUi runs,
 * so it must be called before any of them is used. Every widget gets the form or a pane as its
 * parent, so Qt deletes them with the window. Texts come from retranslateUi under the translation
 * context "MainWindow".
 */
#pragma once

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

// The widgets of the main window, laid out in code.
class Ui_MainWindow
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *browseLabel = nullptr;
    QPushButton *browseButton = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QFrame *line = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *reportWidget = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *reportLabel = nullptr;
    QTextEdit *reportTextEdit = nullptr;
    QWidget *errorWidget = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QTextEdit *errorTextEdit = nullptr;
    QLabel *errorLabel = nullptr;
    QFrame *line_2 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *resultDisplay = nullptr;
    QPushButton *saveButton = nullptr;

    void setupUi(QWidget *MainWindow)
    {
        // An object name that is already set is kept.
        if (MainWindow->objectName().isEmpty())
            MainWindow->setObjectName(QStringLiteral("MainWindow"));
        // The initial size, later replaced by the geometry the window restores.
        MainWindow->resize(642, 422);

        verticalLayout = new QVBoxLayout(MainWindow);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // There is no bottom margin, so the separator line sits directly under the Browse row.
        horizontalLayout->setContentsMargins(9, 9, 9, 0);
        browseLabel = new QLabel(MainWindow);
        browseLabel->setObjectName(QStringLiteral("browseLabel"));
        horizontalLayout->addWidget(browseLabel);
        browseButton = new QPushButton(MainWindow);
        browseButton->setObjectName(QStringLiteral("browseButton"));
        horizontalLayout->addWidget(browseButton);
        // The expanding spacer keeps the label and the button packed to the left.
        horizontalSpacer = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        verticalLayout->addLayout(horizontalLayout);

        line = new QFrame(MainWindow);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);

        splitter = new QSplitter(MainWindow);
        splitter->setObjectName(QStringLiteral("splitter"));
        splitter->setOrientation(Qt::Vertical);

        reportWidget = new QWidget(splitter);
        reportWidget->setObjectName(QStringLiteral("reportWidget"));
        gridLayout_2 = new QGridLayout(reportWidget);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        {
            const QMargins margins = gridLayout_2->contentsMargins();
            gridLayout_2->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        }
        reportLabel = new QLabel(reportWidget);
        reportLabel->setObjectName(QStringLiteral("reportLabel"));
        gridLayout_2->addWidget(reportLabel, 0, 0, 1, 1);
        reportTextEdit = new QTextEdit(reportWidget);
        reportTextEdit->setObjectName(QStringLiteral("reportTextEdit"));
        gridLayout_2->addWidget(reportTextEdit, 1, 0, 1, 1);
        splitter->addWidget(reportWidget);

        errorWidget = new QWidget(splitter);
        errorWidget->setObjectName(QStringLiteral("errorWidget"));
        gridLayout_3 = new QGridLayout(errorWidget);
        gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
        errorTextEdit = new QTextEdit(errorWidget);
        errorTextEdit->setObjectName(QStringLiteral("errorTextEdit"));
        // The text edit is placed in row 2 and its label in row 1, leaving row 0 empty, so the
        // label still appears above the text.
        gridLayout_3->addWidget(errorTextEdit, 2, 0, 1, 1);
        errorLabel = new QLabel(errorWidget);
        errorLabel->setObjectName(QStringLiteral("errorLabel"));
        gridLayout_3->addWidget(errorLabel, 1, 0, 1, 1);
        splitter->addWidget(errorWidget);
        verticalLayout->addWidget(splitter);

        line_2 = new QFrame(MainWindow);
        line_2->setObjectName(QStringLiteral("line_2"));
        line_2->setFrameShape(QFrame::HLine);
        line_2->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line_2);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        {
            const QMargins margins = horizontalLayout_2->contentsMargins();
            // Left, right and bottom margins are fixed at 9, and the top margin keeps the layout's
            // default.
            horizontalLayout_2->setContentsMargins(9, margins.top(), 9, 9);
        }
        progressBar = new QProgressBar(MainWindow);
        progressBar->setObjectName(QStringLiteral("progressBar"));
        horizontalLayout_2->addWidget(progressBar);
        resultDisplay = new QLabel(MainWindow);
        resultDisplay->setObjectName(QStringLiteral("resultDisplay"));
        // MinimumExpanding lets the result label take the width the progress bar and Save button
        // leave over.
        resultDisplay->setSizePolicy(
            QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred));
        horizontalLayout_2->addWidget(resultDisplay);
        saveButton = new QPushButton(MainWindow);
        saveButton->setObjectName(QStringLiteral("saveButton"));
        horizontalLayout_2->addWidget(saveButton);
        verticalLayout->addLayout(horizontalLayout_2);

        retranslateUi(MainWindow);
        // Auto-connects slots named on_<objectName>_<signal>, which needs the object names set
        // above.
        QMetaObject::connectSlotsByName(MainWindow);
    }

    void retranslateUi(QWidget *)
    {
        browseLabel->setText(
            QCoreApplication::translate("MainWindow", "Select a version 1 file to convert"));
        browseButton->setText(QCoreApplication::translate("MainWindow", "Browse..."));
        reportLabel->setText(QCoreApplication::translate("MainWindow", "Report"));
        errorLabel->setText(QCoreApplication::translate("MainWindow", "Errors"));
        resultDisplay->setText(QCoreApplication::translate("MainWindow", "The result"));
        saveButton->setText(QCoreApplication::translate("MainWindow", "Save"));
    }
};

namespace Ui {
// The name that MainWindow privately inherits to get the widget members and setupUi.
class MainWindow : public Ui_MainWindow
{};
} // namespace Ui
