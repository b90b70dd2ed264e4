#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/analysis/AnalysisFindings.h"
#include "core/framework/View.h"
#include "ui/framework/TitledView.h"

class CFMDoc;
class CModelEncoding;
class QLabel;
class QPlainTextEdit;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

// The window of Model > Analyze: every concept's tree with its dead features
// struck through, its core features bold and its false-optional ones in
// italics (a legend says so), each with its cause as a tooltip, above the
// report of every concept. The concepts are encoded here, where the document
// lives, and analysed on a thread of their own that reads only the
// encodings; an edit of the document starts a new run a moment later, and a
// run that an edit overtook is thrown away.
class CAnalysisView : public QWidget, public CView, public CTitledView {
    Q_OBJECT

public:
    explicit CAnalysisView(QWidget* parent = nullptr);
    ~CAnalysisView() override;

    void Analyze(CFMDoc& doc);
    void OnUpdate(CView* sender, long hint, CObject* hintObject) override;
    QString Subject() const override { return tr("Analysis"); }

    bool IsRunning() const { return m_worker != nullptr; }
    QTreeWidget* GetTree() const { return m_tree; }
    QPlainTextEdit* GetReport() const { return m_report; }

signals:
    // The findings of a run are on show.
    void FindingsShown();

private:
    void Start();
    void OnWorkerFinished();
    void ShowFindings();
    void AddTree(const CModelEncoding& encoding, const CAnalysisFindings& findings);

    CFMDoc* m_pDocument = nullptr;
    QTreeWidget* m_tree;
    QLabel* m_legend;
    QPlainTextEdit* m_report;
    QTimer m_rerun;
    QThread* m_worker = nullptr;
    bool m_stale = false;
    std::vector<std::unique_ptr<CModelEncoding>> m_encodings;
    std::vector<CAnalysisFindings> m_findings;
};
