/*
 * Turns the analyses of the document's concepts into marks on a tree and a text report. Analyze
 * sets up a runner whose worker fills m_findings, one slot per concept, and posts a copy of the
 * features' findings as soon as a concept has them; ShowEarlyFindings draws from that copy, as the
 * worker still owns m_findings. When the runner reports Finished, ShowFindings draws everything
 * anew from m_findings. OnUpdate only asks the same runner for another run, so its results come
 * back by the same two paths.
 */
#include "ui/analysis/AnalysisView.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/analysis/ConceptReport.h"
#include "core/analysis/ModelEncoding.h"
#include "core/analysis/ReportText.h"
#include "core/document/FMDoc.h"
#include "ui/analysis/AnalysisRunner.h"
#include "ui/framework/Cp1252Text.h"

namespace {
// Causes are sought for so long a concept: the window shows up soon.
constexpr std::chrono::seconds kCauseTime{2};

// One fact a line, ready to follow a tooltip's headline; an empty cause gives an empty string.
QString CauseText(const std::vector<std::string>& cause)
{
    QStringList lines;
    for (const std::string& fact : cause)
        lines << FromModelText(fact);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The widgets start without a parent; the layouts and the splitter bring them under this view,
// which then deletes them.
CAnalysisView::CAnalysisView(QWidget* parent)
    : QWidget(parent)
    , m_progress(new QLabel)
    , m_tree(new QTreeWidget)
    , m_legend(new QLabel)
    , m_report(new QPlainTextEdit)
{
    m_tree->setHeaderHidden(true);
    m_legend->setText(
        tr("Struck through: dead (never included)   Bold: core (always included)   "
           "Italic: false-optional"));
    m_legend->setWordWrap(true);
    // An explicit hide outlasts the showing of the parent, so the line stays away until
    // ShowProgress.
    m_progress->hide();
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_progress);
    topLayout->addWidget(m_tree);
    topLayout->addWidget(m_legend);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(top);
    splitter->addWidget(m_report);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

// Defined here because the header only declares CAnalysisRunner, and deleting it through the
// unique_ptr needs the whole type.
CAnalysisView::~CAnalysisView() = default;

void CAnalysisView::Analyze(CFMDoc& doc)
{
    m_runner = std::make_unique<CAnalysisRunner>(
        doc, [this](const CModelEncodings& encodings, std::stop_token stop, const CAnalysisRunner::Post& post) {
            // Sized before the loop, so that slot i belongs to encoding i and nothing of the
            // previous run remains.
            m_findings.assign(encodings.size(), {});
            for (std::size_t i = 0; i < encodings.size(); ++i) {
                // The posted call copies i and the findings, so it depends on neither the loop nor
                // the reference handed in.
                auto early = [&, i](const CAnalysisFindings& findings) {
                    post([this, i, findings] { ShowEarlyFindings(i, findings); });
                };
                // The time for causes is granted per concept: three concepts may take up to six
                // seconds over them.
                m_findings[i] = FindEverything(*encodings[i], true, kCauseTime, stop, early);
            }
        });
    connect(m_runner.get(), &CAnalysisRunner::Finished, this, &CAnalysisView::ShowFindings);
    ShowProgress(tr("Analysing\u2026"));
    m_runner->Run();
}

void CAnalysisView::ShowProgress(const QString& text)
{
    m_progress->setText(text);
    m_progress->show();
}

bool CAnalysisView::IsRunning() const
{
    return m_runner && m_runner->IsRunning();
}

// Every change counts, whatever its hint. Before Analyze there is nothing to repeat; afterwards
// the old tree and report stay up until the new run has something to show.
void CAnalysisView::OnUpdate(CView*, long, CObject*)
{
    if (!m_runner)
        return;
    m_runner->RunLater();
    ShowProgress(tr("Analysing\u2026"));
}

// Concepts come in document order: the first starts the tree and the report
// afresh, the later ones add to them.
void CAnalysisView::ShowEarlyFindings(std::size_t index, const CAnalysisFindings& findings)
{
    const CModelEncoding& encoding = *m_runner->Encodings()[index];
    if (index == 0) {
        m_tree->clear();
        m_earlyReport.clear();
    }
    AddTree(encoding, findings);
    for (const std::string& line : FeatureReportLines(NameFindings(encoding, findings)))
        m_earlyReport << FromModelText(line);
    // The text is replaced as a whole, so m_earlyReport has to keep the lines of the concepts
    // before this one.
    m_report->setPlainText(m_earlyReport.join(QLatin1Char('\n')));
    ShowProgress(tr("Looking for redundant rules and causes\u2026"));
    emit EarlyFindingsShown();
}

// Starts afresh instead of adding to the early rows, which would otherwise appear twice.
void CAnalysisView::ShowFindings()
{
    m_tree->clear();
    QStringList lines;
    const CModelEncodings& encodings = m_runner->Encodings();
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        AddTree(*encodings[i], m_findings[i]);
        for (const std::string& line : ReportLines(NameFindings(*encodings[i], m_findings[i])))
            lines << FromModelText(line);
    }
    m_report->setPlainText(lines.join(QLatin1Char('\n')));
    m_progress->hide();
    emit FindingsShown();
}

// One row per occurrence, as the instance window shows them.
void CAnalysisView::AddTree(const CModelEncoding& encoding, const CAnalysisFindings& findings)
{
    const COccurrences& occurrences = encoding.Occurrences();
    // Indexed by occurrence. A parent must come before its children, or its slot would still be
    // null and the child would land at the top level.
    std::vector<QTreeWidgetItem*> rows(static_cast<std::size_t>(occurrences.Size()));
    for (int i = 0; i < occurrences.Size(); ++i) {
        std::string name;
        occurrences[i].element->GetDisplayName(name);
        QTreeWidgetItem* parent = i == 0 ? nullptr : rows[static_cast<std::size_t>(occurrences[i].parent)];
        auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        row->setText(0, FromModelText(name));
        rows[static_cast<std::size_t>(i)] = row;
    }
    // Fonts add up over the calls below, as each starts from the row's present font; a tooltip
    // replaces the one before it.
    auto mark = [&](const std::vector<CAnalysisFindings::Finding>& marked, auto style, const QString& what) {
        for (const CAnalysisFindings::Finding& f : marked) {
            QTreeWidgetItem* row = rows[static_cast<std::size_t>(f.occurrence)];
            QFont font = row->font(0);
            (font.*style)(true);
            row->setFont(0, font);
            std::vector<std::string> cause;
            // A cause holds indexes into the encoding's facts, not text.
            for (int fact : f.cause)
                cause.push_back(encoding.Describe(encoding.Facts()[static_cast<std::size_t>(fact)]));
            row->setToolTip(0, cause.empty() ? what : what + QLatin1Char('\n') + CauseText(cause));
        }
    };
    mark(findings.dead, &QFont::setStrikeOut, tr("Dead: never included"));
    mark(findings.core, &QFont::setBold, tr("Core: always included"));
    mark(findings.falseOptional, &QFont::setItalic, tr("False-optional: included whenever its parent is"));
    // Comes after the marks, so that on the root the void message replaces the tooltip of any
    // mark.
    if (findings.isVoid)
        rows[0]->setToolTip(0, tr("Void: no valid configuration") + QLatin1Char('\n') +
                                   CauseText(NameFindings(encoding, findings).voidCause));
    // New items start collapsed, so this follows the last row added.
    m_tree->expandAll();
}
