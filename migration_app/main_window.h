#pragma once

#include "migration_app/main_window_form.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QMessageBox;
class VersionedSettings;

// The question asked before an unsaved conversion result would be dropped. The toolkit's
// message box is used unless another provider is installed (tests install one, so that no
// modal loop runs).
class UnsavedResultQuestion
{
public:
    enum Answer { Save = 0, Discard = 1, Cancel = 2 };

    virtual ~UnsavedResultQuestion();
    virtual Answer ask(QWidget *parent);
};

// The box behind UnsavedResultQuestion::ask, not yet shown, and the answer a user gave in it.
std::unique_ptr<QMessageBox> createUnsavedResultBox(QWidget *parent);
UnsavedResultQuestion::Answer unsavedResultAnswerOf(const QMessageBox &answeredBox);

// The program's only window: Browse converts a version-1 file at once, the Report and
// Errors panes show the conversion's notes and problems, and Save writes the result.
class MainWindow : public QWidget, private Ui::MainWindow
{
    Q_OBJECT

public:
    // Creates the window on first use.
    static MainWindow *get();
    static void destroy();
    // The window, or null when there is none.
    static MainWindow *instance();

    // Installs the provider of the unsaved-result question (not owned); null restores the
    // message box.
    static void setUnsavedResultQuestion(UnsavedResultQuestion *question);

    ~MainWindow() override;

    QSize sizeHint() const override;

    // Runs one conversion of a version-1 project or bundle.
    void doConversion(const QString &path);
    // True when it is all right to drop the current result.
    bool checkOutputIsSaved();
    // Appends a log line to the Errors pane (isError) or the Report pane.
    void displayLogMessage(bool isError, long time, const QString &text);

    const QString &getInputPath() const { return inputPath; }
    bool isBusy() const { return busy; }
    bool isSaved() const { return saved; }

public slots:
    void browseForInputFile();
    void browseForOutputFile();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow();

    static MainWindow *s_instance;

    QString inputPath;
    bool busy = false;
    bool saved = true;
};

// The window geometry store, under "Geometry/" + key + "/" in the versioned settings.
void restoreWidgetGeometry(VersionedSettings *settings, QWidget *widget, const QString &key,
                           QRect defaultRect, QWidget *parent);
void saveWidgetGeometry(VersionedSettings *settings, QWidget *widget, const QString &key);
