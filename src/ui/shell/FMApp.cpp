/*
 * Owns the open documents with their undo stacks and analysis marks, and opens, titles and closes
 * the windows that show them. A document is created or read first and joins the others through
 * AddDocument, which gives it its stack; RemoveDocument takes both away again. OpenFrame makes a
 * window from one of the templates, and FramesOf finds a document's windows when they are needed,
 * so no second list has to be kept. Saving, exporting and checking first write the constraint
 * editors' text into the document, then run under a progress dialog with the document's windows
 * frozen.
 */
#include "ui/shell/FMApp.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QStringList>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <map>

#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/interchange/ModelFormats.h"
#include "ui/aiitems/AIItemValueEditor.h"
#include "ui/aiitems/AIItemValueEditorFactory.h"
#include "ui/aiitems/AIItemsDialog.h"
#include "ui/analysis/AnalysisView.h"
#include "ui/constraints/FMMainConstraintsView.h"
#include "ui/constraints/ParserOutputView.h"
#include "ui/diagrams/FDMainView.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/framework/LastFolder.h"
#include "ui/instances/FMMainInstanceView.h"
#include "ui/modeltree/AnalysisMarks.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/navigator/NavigatorBar.h"
#include "ui/navigator/NavigatorContensProppage.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"
#include "ui/shell/EditStepCommand.h"
#include "ui/shell/FileDialogFilters.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/ProgressDialog.h"

namespace {

// The model tree and the instance view derived from it pick AI items for
// new columns and edit their cells in place.
CDocTemplate::ViewParts TreeViewParts(CFMMainView* view)
{
    view->SetAIItemPicker(&CAIItemsDialog::PickAIItem);
    view->SetCellEditor(&CAIItemValueEditorFactory::MakeEditor, &CAIItemValueEditor::RunOnCell);
    // One object serves as both parts, which is why code further down can cast a window's view
    // widget back to the view's class.
    return {view, view};
}

CDocTemplate::ViewParts ModelTreeView(CFMDoc&)
{
    return TreeViewParts(new CFMMainView);
}

// Every model-tree window has the model toolbar of its own view's commands.
void AddModelToolBar(CChildFrame& frame)
{
    // The cast relies on this function being paired with ModelTreeView in the model template, as
    // the constructor does.
    auto* view = static_cast<CFMMainView*>(frame.GetViewWidget());
    QToolBar* bar = frame.AddToolBar(QObject::tr("Model"));
    for (QAction* action : view->GetCommands().ToolBarActions()) {
        // A null entry in the list stands for a separator.
        if (action)
            bar->addAction(action);
        else
            bar->addSeparator();
    }
}

CDocTemplate::ViewParts ReportView(CFMDoc&)
{
    auto* view = new CParserOutputView;
    return {view, view};
}

CDocTemplate::ViewParts AnalysisView(CFMDoc&)
{
    auto* view = new CAnalysisView;
    return {view, view};
}

CDocTemplate::ViewParts InstanceView(CFMDoc&)
{
    return TreeViewParts(new CFMMainInstanceView);
}

CDocTemplate::ViewParts ConstraintsView(CFMDoc&)
{
    auto* view = new CFMMainConstraintsView;
    return {view, view};
}

// The editor writes its text back when its window stops being the active one.
void FollowActivation(CChildFrame& frame)
{
    auto* editor = static_cast<CFMMainConstraintsView*>(frame.GetViewWidget());
    QObject::connect(&frame, &QMdiSubWindow::windowStateChanged, editor,
                     [editor](Qt::WindowStates before, Qt::WindowStates now) {
                         // The signal also comes when a window is maximised or minimised. The
                         // exclusive or keeps the bits that changed: going from maximised to
                         // maximised and active leaves the active bit, and the editor is told
                         // true; going from normal to maximised while active leaves it out, and
                         // nothing is called.
                         if ((before ^ now) & Qt::WindowActive)
                             editor->OnActivateView(bool(now & Qt::WindowActive));
                     });
}

CFMMainConstraintsView* EditorIn(const CChildFrame& frame)
{
    // Null when the window shows another kind of view; callers use that to pick out the editors.
    return qobject_cast<CFMMainConstraintsView*>(frame.GetViewWidget());
}

// The element of a dotted path as an element's full name gives it: the
// concept's name first.
CFMElement* ElementOfPath(const CFMDoc& doc, const std::string& path)
{
    // A name without a dot can only be a concept's, so "Car" is compared with the concepts' names.
    // "Car.Engine" is put to one concept after another, and the first that finds it gives the
    // result. Null when none does.
    const bool bare = path.find('.') == std::string::npos;
    for (CFMElement* concept_ : doc.GetConcepts()) {
        if (bare && concept_->Name() == path)
            return concept_;
        if (CFMElement* found = bare ? nullptr : concept_->FindByPath(path, true))
            return found;
    }
    return nullptr;
}

// A suggested bare name goes into the folder last used.
QString StartingPoint(const QString& suggested)
{
    // An absolute path is kept as it is. With "/models" as the last folder, an empty suggestion
    // gives "/models" and "Car" gives "/models/Car".
    if (!suggested.isEmpty() && QFileInfo(suggested).isAbsolute())
        return suggested;
    return suggested.isEmpty() ? LastFolder() : QDir(LastFolder()).filePath(suggested);
}

QString AskFileName(QWidget* parent, CFMApp::FileDialogKind kind, const QString& suggested)
{
    switch (kind) {
    case CFMApp::kOpenFileDialog:
        return QFileDialog::getOpenFileName(parent, CFMApp::tr("Open"), StartingPoint(suggested), OpenFilters());
    case CFMApp::kSaveDocumentDialog:
        return QFileDialog::getSaveFileName(parent, CFMApp::tr("Save As"), StartingPoint(suggested),
                                            DocumentSaveFilters());
    case CFMApp::kSaveReportDialog:
        // Leaves the switch for the return at the end, which also gives the function a result
        // after the last case.
        break;
    }
    return QFileDialog::getSaveFileName(parent, CFMApp::tr("Save Report"), StartingPoint(suggested), ReportFilters());
}

QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The dialog asked before replacing the name the user typed; one that the
// chosen filter's extension made is asked about here.
QString AskExportName(QWidget* parent, const QString& suggested, const QString& filters)
{
    QString chosenFilter;
    const QString typed = QFileDialog::getSaveFileName(parent, CFMApp::tr("Export Model"), StartingPoint(suggested),
                                                       filters, &chosenFilter);
    // An empty name means that the user cancelled. It is passed on unchanged, as an added
    // extension would turn it into a name to write to.
    const QString path = typed.isEmpty() ? typed : WithExportExtension(typed, chosenFilter);
    // Declining to replace the file returns an empty name, which the caller treats like a
    // cancelled dialog.
    if (path != typed && QFileInfo::exists(path) &&
        QMessageBox::question(parent, CFMApp::tr("Export Model"),
                              CFMApp::tr("%1 already exists.\nDo you want to replace it?").arg(FileNameOf(path))) !=
            QMessageBox::Yes)
        return {};
    return path;
}

// While work walks a document on the window thread and lets the event loop
// run, the document's windows keep the picture they have: one that painted
// could list mirrors into the model halfway through the walk.
class CFrozenWindows {
public:
    // Takes the windows that exist now. One opened later, such as the report of a running check,
    // is not in the list and goes on painting.
    explicit CFrozenWindows(const std::vector<CChildFrame*>& frames) : m_frames(frames.begin(), frames.end())
    {
        for (CChildFrame* frame : frames)
            frame->setUpdatesEnabled(false);
    }
    ~CFrozenWindows()
    {
        // A window can be deleted while the event loop runs; its QPointer is null then and is
        // skipped.
        for (const QPointer<CChildFrame>& frame : m_frames)
            if (frame)
                frame->setUpdatesEnabled(true);
    }
    CFrozenWindows(const CFrozenWindows&) = delete;
    CFrozenWindows& operator=(const CFrozenWindows&) = delete;

private:
    std::vector<QPointer<CChildFrame>> m_frames;
};

// A box lists this many remarks; the rest are under its details.
constexpr std::size_t kRemarksShown = 10;

QString RemarkLines(const CInterchangeReport& report, std::size_t count)
{
    QStringList lines;
    // Stops at whichever comes first, so count may be larger than the number of remarks.
    for (std::size_t i = 0; i < count && i < report.warnings.size(); ++i)
        lines << QString::fromStdString(report.warnings[i]);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The report and diagram templates are lambdas that capture this, because a report's toolbar and a
// diagram's printing both use m_printSupport, which the application holds. The dialogs are kept as
// callables, so that the setters at the end can replace them.
CFMApp::CFMApp()
    : m_modelTemplate(ModelTreeView, AddModelToolBar)
    , m_reportTemplate(ReportView, [this](CChildFrame& frame) { AddReportToolBar(frame); })
    , m_analysisTemplate(AnalysisView)
    , m_diagramTemplate([this](CFMDoc&) {
        auto* view = new CFDMainView;
        view->SetPrintSupport(&m_printSupport);
        return CDocTemplate::ViewParts{view, view};
    })
    , m_instanceTemplate(InstanceView)
    , m_constraintsTemplate(ConstraintsView, FollowActivation)
    , m_mainFrame(std::make_unique<CMainFrame>(*this))
    , m_runAIItemsDialog(&CAIItemsDialog::Run)
    , m_askFileName(AskFileName)
    , m_askExportName(AskExportName)
{
}

// A report window's toolbar: the errors alone, saving the whole report, and
// printing it as shown.
void CFMApp::AddReportToolBar(CChildFrame& frame)
{
    // The report view is the sender or the context of the connections made here, so they end with
    // it and no button can reach a view that is gone.
    auto* report = static_cast<CParserOutputView*>(frame.GetViewWidget());
    QToolBar* bar = frame.AddToolBar(tr("Report"));
    QAction* errorsOnly = MakeCommandAction(ID_REPORT_ERRORS_ONLY, bar);
    errorsOnly->setCheckable(true);
    QObject::connect(errorsOnly, &QAction::toggled, report, &CParserOutputView::SetErrorsOnly);
    QAction* save = MakeCommandAction(ID_REPORT_SAVE, bar);
    QObject::connect(save, &QAction::triggered, report, [this, report] { SaveReport(*report); });
    QAction* print = MakeCommandAction(ID_REPORT_PRINT, bar);
    QObject::connect(print, &QAction::triggered, report, [this, report] {
        m_printSupport.PrintWith([report](QPrinter& printer) { report->document()->print(&printer); }, report);
    });
    bar->addActions({errorsOnly, save, print});
    CFMDoc& doc = frame.GetDocument();
    QObject::connect(report, &CParserOutputView::LineActivated, this,
                     [this, &doc](const CReportLine& line) { GoToReportLine(doc, line); });
}

void CFMApp::GoToReportLine(CFMDoc& doc, const CReportLine& line)
{
    // Rules count from 0, so 0 is a real rule and a negative number means none. A line that names
    // a rule goes to the rule even if it names an element too; one that names neither does
    // nothing.
    if (line.rule >= 0 && !line.constraintSet.empty())
        GoToRule(doc, line.constraintSet, line.rule);
    else if (!line.element.empty())
        GoToElement(doc, line.element);
}

void CFMApp::GoToRule(CFMDoc& doc, const std::string& setName, int rule)
{
    const CConstraintList& sets = doc.GetConstraintSets();
    // A report line holds the set's name and not a pointer, so the set is looked up again at each
    // click. Of two sets with the same name the first is taken.
    const auto named = std::find_if(sets.begin(), sets.end(), [&](CConstraint* s) { return s->GetName() == setName; });
    if (named == sets.end())
        return;  // deleted since the check ran
    // Called again after a window was opened for the set, so that a new window is found in the
    // same way as one that was there before.
    auto editorOf = [&]() -> CChildFrame* {
        for (CChildFrame* frame : FramesOf(doc))
            if (CFMMainConstraintsView* editor = EditorIn(*frame); editor && editor->GetConstraintSet() == *named)
                return frame;
        return nullptr;
    };
    CChildFrame* frame = editorOf();
    if (!frame) {
        OpenConstraintSet(doc, *named);
        frame = editorOf();
    }
    m_mainFrame->ActivateWindow(*frame);
    CFMMainConstraintsView* editor = EditorIn(*frame);
    // The rule's number is used as a zero-based block number: rule 0 is the first line of the
    // editor's text, rule 2 the third.
    editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(rule)));
    editor->centerCursor();
    editor->setFocus(Qt::OtherFocusReason);
}

void CFMApp::GoToElement(CFMDoc& doc, const std::string& path)
{
    CFMElement* element = ElementOfPath(doc, path);
    if (!element)
        return;  // deleted or renamed since the check ran
    CChildFrame* tree = nullptr;
    // Takes the first model-tree window in the list. The template's address is compared because
    // the instance view is derived from the tree's view class, so a cast would accept an instance
    // window as well.
    for (CChildFrame* frame : FramesOf(doc))
        if (!tree && &frame->GetTemplate() == &m_modelTemplate)
            tree = frame;
    if (!tree)
        tree = OpenFrame(m_modelTemplate, doc);
    m_mainFrame->ActivateWindow(*tree);
    static_cast<CFMMainView*>(tree->GetViewWidget())->SelectElement(element);
    tree->GetViewWidget()->setFocus(Qt::OtherFocusReason);
}

void CFMApp::SaveReport(const CParserOutputView& report)
{
    const QString path = m_askFileName(m_mainFrame.get(), kSaveReportDialog, QString());
    if (path.isEmpty())
        return;
    RememberFolderOf(path);
    QString error;
    if (!report.SaveAs(path, error))
        QMessageBox::warning(m_mainFrame.get(), tr("Save Report"), error);
}

CFMApp::~CFMApp()
{
    // Frames hold views of the documents: they go first; then the histories,
    // whose steps hold objects that point into the documents.
    m_mainFrame.reset();
    m_undoStacks.clear();
    // The documents themselves live until the members are destroyed. Without a host they cannot
    // call back into an application that is being taken apart.
    for (const auto& doc : m_documents)
        doc->SetHost(nullptr);
}

// The main window shows first, so that the first document window takes its
// size from the window's real extent.
bool CFMApp::InitInstance(const QStringList& arguments)
{
    m_mainFrame->show();
    if (arguments.isEmpty())
        return OnFileNew() != nullptr;
    // Each file opens in its own window; one that cannot be opened has said
    // why, and the start-up fails only when none could be.
    bool bAnyOpened = false;
    for (const QString& path : arguments)
        bAnyOpened = OpenDocumentFile(path) || bAnyOpened;
    if (!bAnyOpened)
        m_mainFrame->hide();
    return bAnyOpened;
}

CChildFrame* CFMApp::GetActiveFrame() const
{
    // Null when no window is active, as the cast passes a null pointer through.
    return qobject_cast<CChildFrame*>(m_mainFrame->mdiArea()->activeSubWindow());
}

CFMDoc* CFMApp::GetActiveDocument() const
{
    CChildFrame* frame = GetActiveFrame();
    return frame ? &frame->GetDocument() : nullptr;
}

// The history's clean state is the file's: undoing back to it clears the
// modified flag.
CFMDoc& CFMApp::AddDocument(std::unique_ptr<CFMDoc> doc)
{
    doc->SetHost(this);
    // Taken before the move. It stays valid because the container holds pointers, so the document
    // does not move when the container grows.
    CFMDoc& added = *doc;
    m_documents.push_back(std::move(doc));
    auto stack = std::make_unique<QUndoStack>();
    // QUndoStack accepts a limit only while it is empty, so this comes before the first step.
    stack->setUndoLimit(int(CEditHistory::kDefaultLimit));
    // The lambda keeps a reference to the document; RemoveDocument destroys the stack first, which
    // ends the connection while the document still exists.
    connect(stack.get(), &QUndoStack::cleanChanged, this, [this, &added](bool bClean) {
        if (!m_bClearingHistory)
            added.HistoryCleanChanged(bClean);
    });
    m_undoGroup.addStack(stack.get());
    m_undoStacks[&added] = std::move(stack);
    FollowActiveDocument();
    return added;
}

// The history goes before the document, as its steps point into it.
void CFMApp::RemoveDocument(const CFMDoc& doc)
{
    // Destroying the stack also takes it out of m_undoGroup.
    m_undoStacks.erase(&doc);
    m_analysisMarks.erase(&doc);
    // Compares addresses alone. Once this has run, doc refers to a destroyed document and the
    // caller must not use it again.
    std::erase_if(m_documents, [&doc](const auto& held) { return held.get() == &doc; });
}

QUndoStack* CFMApp::GetUndoStack(const CFMDoc& doc) const
{
    auto it = m_undoStacks.find(&doc);
    return it == m_undoStacks.end() ? nullptr : it->second.get();
}

void CFMApp::FollowActiveDocument()
{
    CFMDoc* doc = GetActiveDocument();
    // With no active document the group has no active stack, and its undo and redo have nothing to
    // act on.
    m_undoGroup.setActiveStack(doc ? GetUndoStack(*doc) : nullptr);
}

std::size_t CFMApp::GetHistoryBytes(const CFMDoc& doc) const
{
    std::size_t bytes = 0;
    if (QUndoStack* stack = GetUndoStack(doc))
        for (int i = 0; i < stack->count(); ++i)
            bytes += static_cast<const CEditStepCommand*>(stack->command(i))->Bytes();
    return bytes;
}

void CFMApp::UndoActive()
{
    if (CFMDoc* doc = GetActiveDocument()) {
        // Text still in an editor goes into the document before the stack moves, so that the undo
        // works on a document that has what the user typed.
        WriteBackEditors(*doc);
        if (QUndoStack* stack = GetUndoStack(*doc))
            stack->undo();
    }
}

void CFMApp::RedoActive()
{
    if (CFMDoc* doc = GetActiveDocument()) {
        WriteBackEditors(*doc);
        if (QUndoStack* stack = GetUndoStack(*doc))
            stack->redo();
    }
}

bool CFMApp::TakeEditStep(CFMDoc& doc, std::unique_ptr<CEditStep>& step)
{
    // A document has a host before it has a stack, as while it is being read. The result is then
    // false and step is left untouched with the caller; it is moved from only on the way to true.
    QUndoStack* stack = GetUndoStack(doc);
    if (!stack)
        return false;
    // push deletes the undone steps above the current one and calls redo on the new command, which
    // ignores that first call.
    stack->push(new CEditStepCommand(doc, std::move(step)));
    return true;
}

// A history cleared while one of its steps replays goes once the replay is
// over.
void CFMApp::DropEditHistory(CFMDoc& doc)
{
    QUndoStack* stack = GetUndoStack(doc);
    if (!stack)
        return;
    // The stack is the timer's context. If the document is closed before the event loop comes
    // round, its stack is gone and the lambda does not run, so neither reference can outlive its
    // object.
    if (CEditStepCommand::IsReplaying())
        QTimer::singleShot(0, stack, [this, &doc, stack] { ClearHistory(doc, *stack); });
    else
        ClearHistory(doc, *stack);
}

// The document stays as modified as it was: a cleared history has no state
// that matches the file unless the document is unmodified.
void CFMApp::ClearHistory(CFMDoc& doc, QUndoStack& stack)
{
    // clear() puts the stack into its clean state and may emit cleanChanged, which would mark a
    // modified document as unmodified. The flag makes AddDocument's handler ignore that.
    // resetClean then takes the clean mark away, so that no later undo can arrive at a state that
    // claims to match the file.
    m_bClearingHistory = true;
    stack.clear();
    if (doc.IsModified())
        stack.resetClean();
    m_bClearingHistory = false;
}

CFMDoc* CFMApp::OnFileNew()
{
    auto doc = std::make_unique<CFMDoc>();
    doc->SetHost(this);
    // Gives Tessel1, Tessel2 and so on. The count goes up even if the document then fails to
    // start, so a number is not used twice in one run.
    doc->SetTitle("Tessel" + std::to_string(++m_untitledCount));
    if (!doc->OnNewDocument())
        return nullptr;
    CFMDoc& added = AddDocument(std::move(doc));
    OpenFrame(m_modelTemplate, added);
    return &added;
}

CFMDoc* CFMApp::OpenDocumentFile(const QString& path)
{
    // A file that is already open is brought to the front instead of being read a second time into
    // another document.
    if (CFMDoc* open = FindDocumentOfFile(path)) {
        m_mainFrame->AddRecentFile(path);
        ActivateDocument(*open);
        return open;
    }
    // Formats are compared by address, which relies on FormatOfFile handing out the same object as
    // DocumentFileFormat for the document's own format.
    if (const CModelFormat& format = FormatOfFile(path.toStdString()); &format != &DocumentFileFormat())
        return ImportModelFile(path, format);
    auto doc = std::make_unique<CFMDoc>();
    doc->SetHost(this);
    bool bOpened = false;
    // False means that the user stopped the reading. The document has not been added yet, so
    // dropping the pointer is all the cleaning up there is, and no message follows. A failed read
    // ends normally with bOpened false and is reported below.
    if (!RunWithProgress(m_mainFrame.get(), tr("Opening %1").arg(FileNameOf(path)),
                         [&] { bOpened = doc->OnOpenDocument(path.toStdString()); }))
        return nullptr;
    if (!bOpened) {
        ShowError(QString::fromStdString(doc->GetFileError()));
        return nullptr;
    }
    // A file name that cannot be turned into the model's text gives the plain title Tessel.
    doc->SetTitle(ToModelText(QFileInfo(path).fileName(), nullptr).value_or("Tessel"));
    CFMDoc& added = AddDocument(std::move(doc));
    m_mainFrame->AddRecentFile(path);
    OpenFrame(m_modelTemplate, added);
    return &added;
}

CFMDoc* CFMApp::ImportModelFile(const QString& path, const CModelFormat& format)
{
    auto doc = std::make_unique<CFMDoc>();
    doc->SetHost(this);
    CInterchangeReport report;
    try {
        // The reading reports failure by throwing, and the catch outside relies on the exception
        // coming through RunWithProgress.
        if (!RunWithProgress(m_mainFrame.get(), tr("Reading %1").arg(FileNameOf(path)),
                             [&] { ImportModel(path.toStdString(), *doc, report, &format); }))
            return nullptr;
    } catch (const CInterchangeError& e) {
        ShowError(QString::fromStdString(e.what()));
        return nullptr;
    }
    // Leaves off the last suffix, where OpenDocumentFile keeps the whole name: "car.v2.xml" gives
    // the title "car.v2".
    doc->SetTitle(ToModelText(QFileInfo(path).completeBaseName(), nullptr).value_or("Tessel"));
    CFMDoc& added = AddDocument(std::move(doc));
    m_mainFrame->AddRecentFile(path);
    OpenFrame(m_modelTemplate, added);
    if (!report.warnings.empty())
        ShowRemarks(tr("%1 was read with these remarks:").arg(QFileInfo(path).fileName()), report);
    return &added;
}

void CFMApp::ExportModel(CFMDoc& doc)
{
    WriteBackEditors(doc);
    const QString path = m_askExportName(m_mainFrame.get(), FromModelText(doc.GetTitle()), ExportFilters());
    if (path.isEmpty())
        return;
    RememberFolderOf(path);
    const CModelFormat& format = FormatForPath(path.toStdString());
    // Getting the document's own format here means that the name has none of the export
    // extensions. The message lists them and nothing is written.
    if (&format == &DocumentFileFormat()) {
        ShowError(tr("Export Model writes files ending in %1; %2 ends in none of them.")
                      .arg(ExportExtensions(), QFileInfo(path).fileName()));
        return;
    }
    CInterchangeReport report;
    try {
        // Lives as long as the try block, so the windows paint again before an error or the
        // remarks are shown over them.
        const CFrozenWindows frozen(FramesOf(doc));
        if (!RunWithProgress(m_mainFrame.get(), tr("Writing %1").arg(FileNameOf(path)),
                             [&] { format.exportTo(doc, path.toStdString(), report); }))
            return;
    } catch (const CInterchangeError& e) {
        ShowError(tr("The model could not be exported.\n%1").arg(QString::fromStdString(e.what())));
        return;
    }
    if (!report.warnings.empty())
        ShowRemarks(tr("%1 was written; it leaves out:").arg(QFileInfo(path).fileName()), report);
}

void CFMApp::OnFileOpen()
{
    const QString path = m_askFileName(m_mainFrame.get(), kOpenFileDialog, QString());
    if (path.isEmpty())
        return;
    RememberFolderOf(path);
    OpenDocumentFile(path);
}

bool CFMApp::SaveDocument(CFMDoc& doc, bool bAskForName)
{
    WriteBackEditors(doc);
    QString path = QString::fromStdString(doc.GetPathName());
    if (bAskForName || path.isEmpty()) {
        // The current path is offered for Save As, and StartingPoint keeps it because it is
        // absolute. A document without a file offers its title in the last folder.
        const QString suggested = path.isEmpty() ? FromModelText(doc.GetTitle()) : path;
        path = m_askFileName(m_mainFrame.get(), kSaveDocumentDialog, suggested);
        if (path.isEmpty())
            return false;
        RememberFolderOf(path);
    }
    // Writing over a file that another document was read from would leave that document out of
    // step with it. The document's own file is let through, and a name that does not exist yet
    // matches nothing.
    if (const CFMDoc* other = FindDocumentOfFile(path); other && other != &doc) {
        ShowError(tr("%1 is open in another window. Close it first, or save under another name.")
                      .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        return false;
    }
    bool bSaved = false;
    {
        // The inner block ends the freeze before the message boxes and the new titles. A save that
        // the user stops returns from here, so the history keeps its old clean mark.
        const CFrozenWindows frozen(FramesOf(doc));
        if (!RunWithProgress(m_mainFrame.get(), tr("Saving %1").arg(FileNameOf(path)),
                             [&] { bSaved = doc.OnSaveDocument(path.toStdString()); }))
            return false;
    }
    if (!bSaved) {
        ShowError(tr("The document could not be saved.\n%1").arg(QString::fromStdString(doc.GetFileError())));
        return false;
    }
    // Makes the present step the one that matches the file; the steps before it remain and can
    // still be undone.
    if (QUndoStack* stack = GetUndoStack(doc))
        stack->setClean();
    doc.SetTitle(ToModelText(QFileInfo(path).fileName(), nullptr).value_or(doc.GetTitle()));
    m_mainFrame->AddRecentFile(path);
    RetitleFrames(doc);
    return true;
}

// Canonical paths name a file that exists; a path that names none matches no
// document.
CFMDoc* CFMApp::FindDocumentOfFile(const QString& path) const
{
    // Resolves links and ".." parts, so two spellings of one path find the same document.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return nullptr;
    for (const auto& doc : m_documents)
        if (!doc->GetPathName().empty() &&
            QFileInfo(QString::fromStdString(doc->GetPathName())).canonicalFilePath() == file)
            return doc.get();
    return nullptr;
}

void CFMApp::ActivateDocument(const CFMDoc& doc)
{
    const QList<QMdiSubWindow*> history = m_mainFrame->mdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The list runs from the window activated longest ago to the latest. Walking it backwards
    // brings up the window of this document that the user last worked in.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (auto* frame = qobject_cast<CChildFrame*>(*it); frame && &frame->GetDocument() == &doc) {
            m_mainFrame->ActivateWindow(*frame);
            return;
        }
    }
}

bool CFMApp::SaveModified(CFMDoc& doc)
{
    if (!doc.IsModified())
        return true;
    const auto answer = QMessageBox::question(
        m_mainFrame.get(), QStringLiteral("TesselMDI"), tr("Save changes to %1?").arg(FromModelText(doc.GetTitle())),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    // No lets the changes go and counts as consent. After Yes the answer is that of the save, so a
    // cancelled file dialog or a failed write also keeps the document open.
    return answer == QMessageBox::No || SaveDocument(doc, false);
}

bool CFMApp::CloseDocument(CFMDoc& doc)
{
    if (!SaveModified(doc))
        return false;
    // While this is set, CanCloseFrame agrees without asking and OnFrameClosed does nothing. The
    // document is thus removed once, below, and not together with its last window.
    m_bClosingDocument = true;
    // FramesOf returns a list of its own, so deleting the windows does not disturb the loop.
    for (CChildFrame* frame : FramesOf(doc))
        delete frame;
    m_bClosingDocument = false;
    doc.DeleteContents();
    RemoveDocument(doc);
    return true;
}

bool CFMApp::CloseAllDocuments()
{
    // Closing a document removes it from the front, so the loop gets shorter with each pass. If
    // the user cancels, the documents closed so far stay closed.
    while (!m_documents.empty())
        if (!CloseDocument(*m_documents.front()))
            return false;
    return true;
}

CChildFrame* CFMApp::OpenFrame(const CDocTemplate& kind, CFMDoc& doc)
{
    CChildFrame* frame = kind.CreateFrame(doc, *this);
    // Added to the area before the titles are set, because RetitleFrames finds the windows there
    // and has to count this one.
    m_mainFrame->mdiArea()->addSubWindow(frame);
    m_mainFrame->PlaceNewWindow(*frame);
    RetitleFrames(doc);
    frame->show();
    // Runs before the caller has told the view which diagram or constraint set to show;
    // OpenDiagram and OpenConstraintSet therefore call it a second time.
    frame->GetActiveView().OnInitialUpdate();
    ShowAnalysisMarksIn(*frame);
    return frame;
}

// A further window of a diagram, an instance or a constraint set shows the
// same object.
void CFMApp::OpenNewWindow(CChildFrame& frame)
{
    CFMDoc& doc = frame.GetDocument();
    QWidget* shown = frame.GetViewWidget();
    if (auto* diagramView = qobject_cast<CFDMainView*>(shown)) {
        OpenDiagram(doc, diagramView->GetDiagram());
    } else if (auto* instanceView = qobject_cast<CFMMainInstanceView*>(shown);
               instanceView && instanceView->GetInstance()) {
        OpenInstance(doc, instanceView->GetInstance()->GetId());
    } else if (CFMMainConstraintsView* editor = EditorIn(frame); editor && editor->GetConstraintSet()) {
        // The text goes into the set first, so that the new window does not start from an older
        // state than the one on the screen.
        editor->WriteBack();
        OpenConstraintSet(doc, editor->GetConstraintSet());
    } else {
        OpenFrame(frame.GetTemplate(), doc);
    }
}

std::vector<CChildFrame*> CFMApp::FramesOf(const CFMDoc& doc) const
{
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* window : m_mainFrame->mdiArea()->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(window); frame && &frame->GetDocument() == &doc)
            frames.push_back(frame);
    return frames;
}

void CFMApp::RetitleFrames(const CFMDoc& doc, const CChildFrame* closing)
{
    auto frames = FramesOf(doc);
    // A closing window is still in the area's list when this is called, so it is taken out here
    // and does not count.
    std::erase(frames, closing);
    // Windows are numbered among those that show the same.
    std::map<QString, int> shown;
    // Two passes, since a window's number depends on whether others share its subject. With two
    // windows on "Car" and one on "Wheel", the first two get 1 and 2 and the third gets 0, which
    // stands for no number.
    for (CChildFrame* frame : frames)
        ++shown[frame->Subject()];
    std::map<QString, int> numbered;
    for (CChildFrame* frame : frames) {
        const QString subject = frame->Subject();
        frame->UpdateTitle(shown[subject] > 1 ? ++numbered[subject] : 0);
    }
    m_mainFrame->GetNavigatorBar()->GetPage()->UpdateDocumentTitle(doc);
    m_mainFrame->UpdateCaption();
}

void CFMApp::WriteBackEditors(const CFMDoc& doc) const
{
    for (CChildFrame* frame : FramesOf(doc))
        if (CFMMainConstraintsView* editor = EditorIn(*frame))
            editor->WriteBack();
}

void CFMApp::ShowError(const QString& text) const
{
    QMessageBox::warning(m_mainFrame.get(), QStringLiteral("TesselMDI"), text, QMessageBox::Ok);
}

// An import or export can have a remark per rule: past the first few the
// box would grow taller than the screen, so they go under Show Details.
void CFMApp::ShowRemarks(const QString& head, const CInterchangeReport& report) const
{
    QString text = head + QLatin1Char('\n') + RemarkLines(report, kRemarksShown);
    // min keeps the unsigned subtraction from wrapping: 13 remarks leave 3 for the details, and 4
    // remarks leave 0 instead of a huge number.
    const std::size_t more = report.warnings.size() - std::min(report.warnings.size(), kRemarksShown);
    if (more > 0)
        text += QLatin1Char('\n') + tr("and %n more (Show Details...)", nullptr, int(more));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("TesselMDI"), text, QMessageBox::Ok, m_mainFrame.get());
    if (more > 0)
        box.setDetailedText(RemarkLines(report, report.warnings.size()));
    box.exec();
}

// The last window of a document closes the document, after asking to save it;
// a window whose object was deleted closes without asking.
bool CFMApp::CanCloseFrame(CChildFrame& frame)
{
    // Comes before the question below, because writing the text back can be what makes the
    // document modified.
    if (CFMMainConstraintsView* editor = EditorIn(frame))
        editor->WriteBack();
    if (m_bClosingDocument || frame.HasLostItsObject() || FramesOf(frame.GetDocument()).size() > 1)
        return true;
    return SaveModified(frame.GetDocument());
}

void CFMApp::OnFrameClosed(CChildFrame& frame)
{
    if (m_bClosingDocument)
        return;
    CFMDoc& doc = frame.GetDocument();
    auto others = FramesOf(doc);
    // The closing window is still listed, so it is taken out before asking whether it was the last
    // one.
    std::erase(others, &frame);
    if (!others.empty()) {
        RetitleFrames(doc, &frame);
        return;
    }
    // The user deleted an object, not the document: it stays open.
    if (frame.HasLostItsObject()) {
        // OpenFrame sets the titles while the old window still counts, so they are set once more
        // without it.
        OpenFrame(m_modelTemplate, doc);
        RetitleFrames(doc, &frame);
        return;
    }
    doc.DeleteContents();
    RemoveDocument(doc);
}

// The main frame goes first when the application ends; hints sent after that
// have no navigator to reach.
void CFMApp::OnDocumentUpdate(CFMDoc& doc, CFMDocUpdateContext& context)
{
    if (m_mainFrame)
        m_mainFrame->GetNavigatorBar()->OnDocumentUpdate(&doc, nullptr, 0, &context);
    // Marks exist only while they are shown, so a document without an entry has nothing to update.
    if (auto marks = m_analysisMarks.find(&doc); marks != m_analysisMarks.end())
        marks->second->OnDocumentUpdate(context);
    RetitleAllLater();
}

// A hint may have renamed what a window shows, but it comes here before the
// views have let go of what it deleted: the titles are asked once the event
// is handled.
void CFMApp::RetitleAllLater()
{
    if (m_bRetitlePending)
        return;
    // However many hints one event sends, a single pass is queued. The flag is cleared before the
    // titles are set, so a hint that comes during the pass queues another.
    m_bRetitlePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bRetitlePending = false;
            for (const auto& doc : m_documents)
                RetitleFrames(*doc);
        },
        Qt::QueuedConnection);
}

// Every call opens a window of its own, also for a diagram that has one
// already: the user may look at two parts of a large diagram at once.
void CFMApp::OpenDiagram(CFMDoc& doc, CFDDiagram* diagram)
{
    if (!diagram)
        return;
    CChildFrame* frame = OpenFrame(m_diagramTemplate, doc);
    auto* view = static_cast<CFDMainView*>(frame->GetViewWidget());
    view->SetDiagram(diagram);
    // Repeats the call that OpenFrame made while the view had no diagram yet.
    view->OnInitialUpdate();
    RetitleFrames(doc);
}

// Every call opens a window of its own, also for an instance or a set that
// has one already.
void CFMApp::OpenInstance(CFMDoc& doc, int instanceId)
{
    CChildFrame* frame = OpenFrame(m_instanceTemplate, doc);
    static_cast<CFMMainInstanceView*>(frame->GetViewWidget())->SetInstance(instanceId);
    RetitleFrames(doc);
}

void CFMApp::OpenConstraintSet(CFMDoc& doc, CConstraint* set)
{
    CChildFrame* frame = OpenFrame(m_constraintsTemplate, doc);
    auto* editor = static_cast<CFMMainConstraintsView*>(frame->GetViewWidget());
    // The set has to be there before the second OnInitialUpdate, as the first one, in OpenFrame,
    // ran on an editor without a set.
    editor->SetConstraintSet(set);
    editor->OnInitialUpdate();
    RetitleFrames(doc);
}

void CFMApp::CheckConstraintSetSyntax(CFMDoc& doc, CConstraint* set)
{
    RunCheck(doc, tr("Checking the syntax"),
             [&doc, set](CParserOutputView& report) { report.RunSyntaxCheck(doc, set); });
}

void CFMApp::CheckInstance(CFMDoc& doc, int instanceId)
{
    RunCheck(doc, tr("Checking the instance"),
             [&doc, instanceId](CParserOutputView& report) { report.RunInstanceCheck(doc, instanceId); });
}

// A check the user stops takes its report window with it.
void CFMApp::RunCheck(CFMDoc& doc, const QString& step, const std::function<void(CParserOutputView&)>& check)
{
    WriteBackEditors(doc);
    // Taken before the report window is opened, so that the report can paint while the other
    // windows stand still.
    const CFrozenWindows frozen(FramesOf(doc));
    CChildFrame* frame = OpenFrame(m_reportTemplate, doc);
    auto* report = static_cast<CParserOutputView*>(frame->GetViewWidget());
    // frame and report are not used after the delete; the titles below are set for the windows
    // that are left.
    if (!RunWithProgress(m_mainFrame.get(), step, [&] { check(*report); }))
        delete frame;
    RetitleFrames(doc);
}

void CFMApp::AnalyzeModel(CFMDoc& doc)
{
    WriteBackEditors(doc);
    CChildFrame* frame = OpenFrame(m_analysisTemplate, doc);
    static_cast<CAnalysisView*>(frame->GetViewWidget())->Analyze(doc);
    // Changes nothing when the marks are already on.
    SetAnalysisMarksShown(doc, true);
}

// The marks are the document's, on the model-tree windows alone: the
// instance window shows its own states.
void CFMApp::SetAnalysisMarksShown(CFMDoc& doc, bool bShown)
{
    // An entry in m_analysisMarks is the sole record here of whether marks are shown, so there is
    // no separate flag to keep in step with it. Asking for the state that already holds returns at
    // once.
    if (bShown == (GetAnalysisMarks(doc) != nullptr))
        return;
    if (bShown)
        m_analysisMarks[&doc] = std::make_unique<CAnalysisMarks>(doc);
    else
        m_analysisMarks.erase(&doc);
    for (CChildFrame* frame : FramesOf(doc))
        ShowAnalysisMarksIn(*frame);
    m_mainFrame->UpdateAnalysisMarksAction();
}

const CAnalysisMarks* CFMApp::GetAnalysisMarks(const CFMDoc& doc) const
{
    auto it = m_analysisMarks.find(&doc);
    return it == m_analysisMarks.end() ? nullptr : it->second.get();
}

void CFMApp::ShowAnalysisMarksIn(CChildFrame& frame) const
{
    if (&frame.GetTemplate() == &m_modelTemplate)
        static_cast<CFMMainView*>(frame.GetViewWidget())->ShowAnalysisMarks(GetAnalysisMarks(frame.GetDocument()));
}

void CFMApp::RunAIItemsDialog(CFMDoc& doc)
{
    // An empty runner is allowed and makes the command do nothing.
    if (m_runAIItemsDialog)
        m_runAIItemsDialog(doc, m_mainFrame.get());
}

void CFMApp::SetAIItemsDialogRunner(AIItemsDialogRunner run)
{
    m_runAIItemsDialog = std::move(run);
}

void CFMApp::SetFileNameAsker(FileNameAsker ask)
{
    // Unlike the runner above, this one is called without a test, so it must not be empty. It
    // answers with an empty string for a cancelled dialog.
    m_askFileName = std::move(ask);
}

// The main frame goes first when the application ends.
void CFMApp::OnModifiedFlagChanged(CFMDoc&)
{
    if (m_mainFrame)
        m_mainFrame->UpdateCaption();
}
