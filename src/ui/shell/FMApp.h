#pragma once

#include <QObject>
#include <QStringList>
#include <QUndoGroup>
#include <QUndoStack>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/document/FMDocHost.h"
#include "ui/diagrams/FDPrintSupport.h"
#include "ui/framework/ChildFrame.h"
#include "ui/framework/DocTemplate.h"

class CAnalysisMarks;
class CFMDoc;
class CMainFrame;
class CParserOutputView;
struct CInterchangeReport;
struct CModelFormat;
struct CReportLine;

// The application: its document templates, its open documents and its main
// window. Documents are created, opened, saved and closed here; the document's
// window operations and update hints reach the program through this host.
class CFMApp : public QObject, public CFMDocHost, public CFrameOwner {
    Q_OBJECT

public:
    CFMApp();
    ~CFMApp() override;

    // Start-up: no argument opens a new document, a file argument opens that
    // file. False when the file cannot be opened; the error has been shown.
    bool InitInstance(const QStringList& arguments);

    CMainFrame& GetMainFrame() const { return *m_mainFrame; }
    const std::vector<std::unique_ptr<CFMDoc>>& GetDocuments() const { return m_documents; }
    CFMDoc* GetActiveDocument() const;
    CChildFrame* GetActiveFrame() const;

    // The kinds of window; only the model tree opens with a document.
    const CDocTemplate& GetModelTemplate() const { return m_modelTemplate; }
    const CDocTemplate& GetReportTemplate() const { return m_reportTemplate; }
    const CDocTemplate& GetDiagramTemplate() const { return m_diagramTemplate; }
    // The printer and its settings, shared by every diagram window.
    CFDPrintSupport& GetPrintSupport() { return m_printSupport; }
    const CDocTemplate& GetInstanceTemplate() const { return m_instanceTemplate; }
    const CDocTemplate& GetConstraintsTemplate() const { return m_constraintsTemplate; }

    CFMDoc* OnFileNew();
    // Opens the file in a model-tree window, or shows why it cannot. A file
    // that is open already is not read again: its document's window comes
    // forward. A file of another format (told by its content) opens as a new
    // document named after the file and belonging to no file, so that Save
    // asks where to put it.
    CFMDoc* OpenDocumentFile(const QString& path);
    void OnFileOpen();
    // Saves under the document's path, or asks for one. A path that another
    // open document has is refused, as saving there would leave two
    // documents on one file.
    bool SaveDocument(CFMDoc& doc, bool bAskForName);
    // File > Export Model: writes the model in the format of the extension
    // the user gives (UVL, FeatureIDE XML, JSON); the document stays as it
    // was, with its file.
    void ExportModel(CFMDoc& doc);
    // The open document whose file `path` names (the same file also through
    // a link or a relative path), if any.
    CFMDoc* FindDocumentOfFile(const QString& path) const;
    // Brings the document's most recently active window forward.
    void ActivateDocument(const CFMDoc& doc);
    // Asks to save a modified document; false when the user cancels.
    bool SaveModified(CFMDoc& doc);
    bool CloseDocument(CFMDoc& doc);
    // Closes every document, asking for each modified one; false when the
    // user cancelled, and then nothing more is closed.
    bool CloseAllDocuments();
    void OpenNewWindow(CChildFrame& frame);
    // Where a report line leads: a rule's line in its set's editor, or the
    // element the line names, selected in a model-tree window of the
    // document; either window is opened when the document has none.
    void GoToReportLine(CFMDoc& doc, const CReportLine& line);
    // Model > Analyze: a window of its own with the analyses of every
    // concept, brought up to date after each edit.
    void AnalyzeModel(CFMDoc& doc);
    // View > Analysis Marks: every model-tree window of the document marks
    // its dead and core features, following each edit. Analyze turns them
    // on. Null while they are off.
    void SetAnalysisMarksShown(CFMDoc& doc, bool bShown);
    const CAnalysisMarks* GetAnalysisMarks(const CFMDoc& doc) const;

    // CFMDocHost
    void OnDocumentUpdate(CFMDoc& doc, CFMDocUpdateContext& context) override;
    void OpenDiagram(CFMDoc& doc, CFDDiagram* diagram) override;
    void OpenInstance(CFMDoc& doc, int instanceId) override;
    void OpenConstraintSet(CFMDoc& doc, CConstraint* set) override;
    void CheckConstraintSetSyntax(CFMDoc& doc, CConstraint* set) override;
    void CheckInstance(CFMDoc& doc, int instanceId) override;
    void RunAIItemsDialog(CFMDoc& doc) override;
    // Replaces the modal AI items dialog, for tests.
    using AIItemsDialogRunner = std::function<void(CFMDoc& doc, QWidget* parent)>;
    void SetAIItemsDialogRunner(AIItemsDialogRunner run);
    void OnModifiedFlagChanged(CFMDoc& doc) override;
    bool TakeEditStep(CFMDoc& doc, std::unique_ptr<CEditStep>& step) override;
    void DropEditHistory(CFMDoc& doc) override;

    // Each document's history; the group follows the active document.
    QUndoGroup& GetUndoGroup() { return m_undoGroup; }
    QUndoStack* GetUndoStack(const CFMDoc& doc) const;
    // Makes the history of the document of the active window the one Edit >
    // Undo and Redo work on.
    void FollowActiveDocument();
    // The bytes the steps of the document's history keep.
    std::size_t GetHistoryBytes(const CFMDoc& doc) const;
    // Edit > Undo and Redo on the active document: the constraint editors
    // put their text into their sets first, each one step.
    void UndoActive();
    void RedoActive();

    // The file dialogs of documents and reports, each with its filters; a
    // kind other than the first saves.
    enum FileDialogKind { kOpenFileDialog, kSaveDocumentDialog, kSaveReportDialog };
    // Replaces the open and save file dialogs, for tests; an empty name
    // cancels.
    using FileNameAsker = std::function<QString(QWidget* parent, FileDialogKind kind, const QString& suggested)>;
    void SetFileNameAsker(FileNameAsker ask);
    // Replaces Export Model's file dialog, which offers `filters`.
    using ExportNameAsker = std::function<QString(QWidget* parent, const QString& suggested, const QString& filters)>;
    void SetExportNameAsker(ExportNameAsker ask) { m_askExportName = std::move(ask); }

    // CFrameOwner
    bool CanCloseFrame(CChildFrame& frame) override;
    void OnFrameClosed(CChildFrame& frame) override;

private:
    CFMDoc& AddDocument(std::unique_ptr<CFMDoc> doc);
    void RemoveDocument(const CFMDoc& doc);
    void ClearHistory(CFMDoc& doc, QUndoStack& stack);
    CChildFrame* OpenFrame(const CDocTemplate& kind, CFMDoc& doc);
    std::vector<CChildFrame*> FramesOf(const CFMDoc& doc) const;
    void RetitleFrames(const CFMDoc& doc, const CChildFrame* closing = nullptr);
    void RetitleAllLater();
    void AddReportToolBar(CChildFrame& frame);
    void SaveReport(const CParserOutputView& report);
    void GoToRule(CFMDoc& doc, const std::string& setName, int rule);
    void GoToElement(CFMDoc& doc, const std::string& path);
    void ShowError(const QString& text) const;
    void ShowRemarks(const QString& head, const CInterchangeReport& report) const;
    void RunCheck(CFMDoc& doc, const QString& step, const std::function<void(CParserOutputView&)>& check);
    CFMDoc* ImportModelFile(const QString& path, const CModelFormat& format);
    // Every constraint editor of the document puts its text into its set, so
    // that what is saved or checked is what the user sees.
    void WriteBackEditors(const CFMDoc& doc) const;
    void ShowAnalysisMarksIn(CChildFrame& frame) const;

    CDocTemplate m_modelTemplate;
    CDocTemplate m_reportTemplate;
    CDocTemplate m_analysisTemplate;
    CFDPrintSupport m_printSupport;
    CDocTemplate m_diagramTemplate;
    CDocTemplate m_instanceTemplate;
    CDocTemplate m_constraintsTemplate;
    std::vector<std::unique_ptr<CFMDoc>> m_documents;
    QUndoGroup m_undoGroup;
    std::map<const CFMDoc*, std::unique_ptr<QUndoStack>> m_undoStacks;
    std::map<const CFMDoc*, std::unique_ptr<CAnalysisMarks>> m_analysisMarks;
    bool m_bClearingHistory = false;
    std::unique_ptr<CMainFrame> m_mainFrame;
    int m_untitledCount = 0;
    bool m_bClosingDocument = false;
    bool m_bRetitlePending = false;
    AIItemsDialogRunner m_runAIItemsDialog;
    FileNameAsker m_askFileName;
    ExportNameAsker m_askExportName;
};
