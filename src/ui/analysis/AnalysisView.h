#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/analysis/AnalysisFindings.h"
#include "core/framework/View.h"
#include "ui/framework/TitledView.h"

class CAnalysisRunner;
class CFMDoc;
class CModelEncoding;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The window of Model > Analyze: every concept's tree with its dead features
// struck through, its core features bold and its false-optional ones in
// italics (a legend says so), each with its cause as a tooltip, above the
// report of every concept. The analyses run on a thread of their own
// (CAnalysisRunner); an edit stops a run under way and starts a new one a
// moment later, and closing the window stops it too. The features' findings
// show as soon as they are known, with a line saying what is still sought.
class CAnalysisView : public QWidget, public CView, public CTitledView {
    Q_OBJECT

public:
    explicit CAnalysisView(QWidget* parent = nullptr);
    ~CAnalysisView() override;

    void Analyze(CFMDoc& doc);
    void OnUpdate(CView* sender, long hint, CObject* hintObject) override;
    QString Subject() const override { return tr("Analysis"); }

    bool IsRunning() const;
    QTreeWidget* GetTree() const { return m_tree; }
    QPlainTextEdit* GetReport() const { return m_report; }
    QLabel* GetLegend() const { return m_legend; }
    // What the run under way is doing; hidden once its findings are shown.
    QLabel* GetProgress() const { return m_progress; }

signals:
    // The features' findings of a concept are on show, the rest still sought.
    void EarlyFindingsShown();
    // The findings of a run are on show.
    void FindingsShown();

private:
    void ShowEarlyFindings(std::size_t index, const CAnalysisFindings& findings);
    void ShowFindings();
    void ShowProgress(const QString& text);
    void AddTree(const CModelEncoding& encoding, const CAnalysisFindings& findings);

    QLabel* m_progress;
    QTreeWidget* m_tree;
    QLabel* m_legend;
    QPlainTextEdit* m_report;
    QStringList m_earlyReport;
    // Written by the runner's worker, read once it has finished.
    std::vector<CAnalysisFindings> m_findings;
    // Last: it goes first, stopping the worker that writes the findings.
    std::unique_ptr<CAnalysisRunner> m_runner;
};
