/*
 * The converter's single window, its unsaved-result question and its geometry helpers. The window
 * is a lazily created singleton. Browse first asks about any unsaved result, then picks a
 * version-1 file and runs the conversion synchronously through the application; Save writes the
 * result and marks it saved. The question goes through a provider that can be replaced, whose
 * default builds a message box in which each button carries its answer as a dynamic property, read
 * back after the box closes. Closing is refused while a conversion runs or while the user keeps an
 * unsaved result. Geometry is saved per key in the versioned settings and restored when the window
 * is built.
 */
#include "migration_app/main_window.h"

#include "frelm_core/file_management.h"
#include "frelm_core/gui_utils.h"
#include "frelm_core/progress.h"
#include "frelm_core/versioned_settings.h"
#include "migration_app/quorvel_style.h"
#include "migration_app/show_converter_app.h"
#include "migration_app/vendor.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>

namespace {

// The installed provider, not owned by this file. Null selects the standard message-box question.
UnsavedResultQuestion *s_question = nullptr;

// The standard question is a function-local static, built on the first call that needs it.
UnsavedResultQuestion &unsavedResultQuestion()
{
    static UnsavedResultQuestion standardQuestion;
    return s_question ? *s_question : standardQuestion;
}

// The dynamic property under which each button of the box stores its Answer as an int.
const char *const kSaveAnswer = "unsavedResultAnswer";

// For example, the key "MainWindow" gives "Geometry/MainWindow/", and an empty key gives just
// "Geometry/".
QString geometryPrefix(const QString &key)
{
    QString prefix = QStringLiteral("Geometry/");
    if (!key.isEmpty())
        prefix += key + QLatin1Char('/');
    return prefix;
}

} // namespace

// ---------------------------------------------------------------------------------------------

UnsavedResultQuestion::~UnsavedResultQuestion() = default;

// Runs a modal loop until the box closes. The unique_ptr deletes the box on return, so it is never
// reused.
UnsavedResultQuestion::Answer UnsavedResultQuestion::ask(QWidget *parent)
{
    std::unique_ptr<QMessageBox> box = createUnsavedResultBox(parent);
    box->exec();
    return unsavedResultAnswerOf(*box);
}

// Save and Discard share AcceptRole, so the two are told apart only by their property, never by
// button role. The caller owns the box even though it is also parented to parent.
std::unique_ptr<QMessageBox> createUnsavedResultBox(QWidget *parent)
{
    std::unique_ptr<QMessageBox> box(new QMessageBox(parent));
    box->setWindowTitle(Vendor::transvikApplicationFullName);
    box->setText(MainWindow::tr("The last converted project hasn't been saved yet."));
    box->setInformativeText(MainWindow::tr("Do you want to save the project?"));
    QPushButton *save = box->addButton(MainWindow::tr("Save"), QMessageBox::AcceptRole);
    save->setProperty(kSaveAnswer, int(UnsavedResultQuestion::Save));
    QPushButton *discard = box->addButton(MainWindow::tr("Discard"), QMessageBox::AcceptRole);
    discard->setProperty(kSaveAnswer, int(UnsavedResultQuestion::Discard));
    QAbstractButton *cancel = box->addButton(QMessageBox::Cancel);
    cancel->setProperty(kSaveAnswer, int(UnsavedResultQuestion::Cancel));
    return box;
}

// A clicked button without the property also counts as Cancel, so an unexpected button never
// discards the result.
UnsavedResultQuestion::Answer unsavedResultAnswerOf(const QMessageBox &answeredBox)
{
    // A box closed without a button (Escape, the window's close button) keeps the result.
    const QAbstractButton *clicked = answeredBox.clickedButton();
    if (!clicked || !clicked->property(kSaveAnswer).isValid())
        return UnsavedResultQuestion::Cancel;
    // The int is cast straight back to Answer, which relies on the properties holding only the
    // enum's values 0 to 2.
    return UnsavedResultQuestion::Answer(clicked->property(kSaveAnswer).toInt());
}

// ---------------------------------------------------------------------------------------------

MainWindow *MainWindow::s_instance = nullptr;

// The window is created without a parent on the first call. After destroy, the next call creates a
// new one.
MainWindow *MainWindow::get()
{
    if (!s_instance)
        s_instance = new MainWindow;
    return s_instance;
}

void MainWindow::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

MainWindow *MainWindow::instance()
{
    return s_instance;
}

void MainWindow::setUnsavedResultQuestion(UnsavedResultQuestion *question)
{
    s_question = question;
}

// Builds the form, titles it with the application name and version, and leaves it in the idle
// state: no result text, progress bar hidden, and Save disabled until a conversion succeeds.
MainWindow::MainWindow()
{
    setupUi(this);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    setWindowTitle(Vendor::transvikApplicationFullName + QLatin1Char(' ')
                   + QString::fromLatin1(versionText(SoftwareVersion::currentVersion, false)));

    reportLabel->setFont(QuorvelStyle::titleFont);
    errorLabel->setFont(QuorvelStyle::titleFont);
    resultDisplay->setFont(QuorvelStyle::titleFont);

    resultDisplay->clear();
    progressBar->hide();
    saveButton->setEnabled(false);

    connect(browseButton, &QPushButton::clicked, this, &MainWindow::browseForInputFile);
    connect(saveButton, &QPushButton::clicked, this, &MainWindow::browseForOutputFile);

    // The invalid default rect makes restoreWidgetGeometry fall back to a rect of sizeHint centred
    // on the screen, used when nothing is stored yet.
    restoreWidgetGeometry(&VersionedSettings::get(), this, QStringLiteral("MainWindow"), QRect(),
                          nullptr);
}

// Geometry is written on destruction, so it is saved whenever destroy deletes the window.
MainWindow::~MainWindow()
{
    saveWidgetGeometry(&VersionedSettings::get(), this, QStringLiteral("MainWindow"));
}

// 600 by 400 is also the default geometry used before any size has been stored.
QSize MainWindow::sizeHint() const
{
    return QSize(600, 400);
}

// The unsaved-result check runs before the file dialog, so starting a new conversion cannot
// silently drop the current result.
void MainWindow::browseForInputFile()
{
    if (!checkOutputIsSaved())
        return;

    const QString filter =
        tr("%1 project (*.%2 *.%3)")
            .arg(Vendor::orinthApplicationName, QStringLiteral(KAVREL_PROJECT_EXTENSION),
                 QStringLiteral(KAVREL_BUNDLE_EXTENSION))
        + QStringLiteral(";;")
        + tr("Other projects (*.%1 *.%2 *.%3 *.%4)")
              .arg(QStringLiteral(JORUND_PROJECT_EXTENSION),
                   QStringLiteral(JORUND_BUNDLE_EXTENSION), QStringLiteral(XELIA_PROJECT_EXTENSION),
                   QStringLiteral(XELIA_BUNDLE_EXTENSION));
    // The dialog starts on the first filter, the one listing the first project type and its
    // bundle.
    QString selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);

    FileManagement::DefaultPath defaultPath;
    defaultPath.settingsKey = QStringLiteral("LastInputFilePath");
    defaultPath.standardLocation = QStandardPaths::DocumentsLocation;
    // An empty path means the user cancelled, and nothing changes.
    const QString path = FileManagement::browseForExistingPath(
        this, defaultPath, inputPath, QWidget::tr("Select input file"), filter, &selectedFilter);
    if (path.isEmpty())
        return;

    // The first save dialog of a fresh installation opens beside the input.
    VersionedSettings &settings = VersionedSettings::get();
    if (!settings.value(QStringLiteral("LastOutputFilePath")).isValid())
        settings.setValue(QStringLiteral("LastOutputFilePath"), path);

    doConversion(path);
}

// The conversion runs inside this call. busy stops closeEvent from closing the window meanwhile,
// and processEvents in displayLogMessage keeps the window responsive. saved becomes false only on
// success; a failed conversion leaves it as it was and keeps Save disabled.
void MainWindow::doConversion(const QString &path)
{
    inputPath = path;
    busy = true;

    browseButton->setEnabled(false);
    saveButton->setEnabled(false);
    reportTextEdit->clear();
    errorTextEdit->clear();
    resultDisplay->hide();
    progressBar->show();

    // Progress of the conversion is reported to progressBar through showConversionProgress.
    ProgressHandler progress(showConversionProgress, nullptr, progressBar);
    const bool converted = ShowConverterApp::get()->convertFile(path, progress);
    if (converted) {
        resultDisplay->setText(
            QStringLiteral("<font color=\"Green\">%1</font>").arg(tr("Conversion complete")));
        saveButton->setEnabled(true);
        saved = false;
    } else {
        resultDisplay->setText(
            QStringLiteral("<font color=\"Red\">%1</font>").arg(tr("Conversion failed")));
    }

    progressBar->hide();
    resultDisplay->show();
    browseButton->setEnabled(true);
    busy = false;
}

// The suggested output name is the input's complete base name with the binary extension, so
// "a.b.ext" becomes "a.b.<binaryExtension>".
void MainWindow::browseForOutputFile()
{
    const QString suggestedName =
        QFileInfo(inputPath).completeBaseName() + QLatin1Char('.') + Vendor::binaryExtension;
    FileManagement::DefaultPath defaultPath;
    defaultPath.settingsKey = QStringLiteral("LastOutputFilePath");
    defaultPath.standardLocation = QStandardPaths::DocumentsLocation;
    // An existing file needs the user's consent, but stays in place until the new package
    // has been written over it: a failed save must not lose the previous file.
    const QString path = FileManagement::browseForSavePath(
        this, tr("Select output file"), tr("Project File"), Vendor::binaryExtension, suggestedName,
        defaultPath, FileManagement::ConfirmOverwrite, nullptr);
    // The result is marked saved only when a path was chosen and saveProject reported success.
    if (!path.isEmpty() && ShowConverterApp::get()->saveProject(path))
        saved = true;
}

// Returns true when the current result is saved, or when the user chose to drop it.
bool MainWindow::checkOutputIsSaved()
{
    if (saved)
        return true;
    switch (unsavedResultQuestion().ask(this)) {
    case UnsavedResultQuestion::Save:
        browseForOutputFile();
        // A cancelled or failed save keeps the result.
        return saved;
    case UnsavedResultQuestion::Discard: return true;
    case UnsavedResultQuestion::Cancel:
    default: return false;
    }
}

// Closing is refused mid-conversion whatever the saved state; otherwise it follows the
// unsaved-result question.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (busy || !checkOutputIsSaved())
        event->ignore();
    else
        event->accept();
}

// The time argument is unused. Processing events after each line lets the panes repaint during a
// long synchronous conversion.
void MainWindow::displayLogMessage(bool isError, long, const QString &text)
{
    QTextEdit *pane = isError ? errorTextEdit : reportTextEdit;
    pane->moveCursor(QTextCursor::End);
    pane->insertPlainText(text);
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------

void restoreWidgetGeometry(VersionedSettings *settings, QWidget *widget, const QString &key,
                           QRect defaultRect, QWidget *parent)
{
    // Stored position, size and maximised flag are read with defaultRect as fallback; an invalid
    // defaultRect is first replaced by the widget's sizeHint, or 1024 by 768, centred on the
    // parent's screen.
    const QString prefix = geometryPrefix(key);
    if (!defaultRect.isValid()) {
        QSize hint = widget->sizeHint();
        if (!hint.isValid())
            hint = QSize(1024, 768);
        defaultRect = QRect(QPoint(0, 0), hint);
        Frelm::centerRectOnScreen(defaultRect, parent ? parent : widget->parentWidget());
    }

    const QPoint position =
        settings->value(prefix + QStringLiteral("Position"), defaultRect.topLeft(), true).toPoint();
    const QSize size =
        settings->value(prefix + QStringLiteral("Size"), defaultRect.size(), true).toSize();
    const bool maximised =
        settings->value(prefix + QStringLiteral("Maximised"), false, true).toBool();

    // The rect is passed through Frelm::ensureRectVisible before it is applied.
    QRect rect(position, size);
    Frelm::ensureRectVisible(rect);
    widget->move(rect.topLeft());
    widget->resize(rect.size());

    // Only for child widgets: if the restored geometry misses the parent's screen entirely, the
    // widget is re-centred over its parent.
    if (QWidget *parentWidget = widget->parentWidget()) {
        const QScreen *screen = parentWidget->screen();
        if (screen && !widget->geometry().intersects(screen->availableGeometry())) {
            QRect moved = widget->geometry();
            moved.moveCenter(parentWidget->geometry().center());
            widget->move(moved.topLeft());
        }
    }

    // Maximising comes after the stored position and size are applied, so those are what the
    // widget gets back when it is un-maximised.
    if (maximised)
        widget->showMaximized();
}

// Position is taken from pos() and size from geometry(), matching how restore applies them with
// move() and resize().
void saveWidgetGeometry(VersionedSettings *settings, QWidget *widget, const QString &key)
{
    const QString prefix = geometryPrefix(key);
    settings->setValue(prefix + QStringLiteral("Position"), widget->pos());
    settings->setValue(prefix + QStringLiteral("Size"), widget->geometry().size());
    settings->setValue(prefix + QStringLiteral("Maximised"), widget->isMaximized());
}
