/*
 * Works out which elements are dead or core and turns that into fonts for the rows. The runner's
 * function puts the findings for each encoding into m_found; when the run has finished, TakeRun
 * maps them to elements and notes the structure version they belong to. A document update that can
 * change the findings asks for another run. Until its results are taken, MarkOf gives no mark if
 * the versions differ.
 */
#include "ui/modeltree/AnalysisMarks.h"

#include <QFont>

#include "core/analysis/ModelAnalysis.h"
#include "core/analysis/ModelEncoding.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "ui/analysis/AnalysisRunner.h"

namespace {

// Values of AI items, diagrams and instances take no part in the analyses.
bool CanChangeFindings(const CFMDocUpdateContext& context)
{
    return context.m_bTreeChanged || context.m_bElementChanged || context.m_bConceptsChanged || context.m_bCleared ||
           context.m_bConstraintTextChanged || context.m_pDeletedConstraint;
}

}  // namespace

CAnalysisMarks::CAnalysisMarks(CFMDoc& doc, QObject* parent) : QObject(parent), m_doc(doc)
{
    // Dead and core features alone: no causes, no redundant rules, no
    // counting, so that the marks follow an edit soon.
    m_runner = std::make_unique<CAnalysisRunner>(doc, [this](const CModelEncodings& encodings, std::stop_token stop) {
        // One entry for each encoding, at the same index, as TakeRun reads them back by that
        // index.
        m_found.assign(encodings.size(), {});
        for (std::size_t i = 0; i < encodings.size(); ++i) {
            const CModelAnalysis analysis(*encodings[i], stop);
            m_found[i] = {analysis.GetDead(), analysis.GetCore()};
        }
    });
    connect(m_runner.get(), &CAnalysisRunner::Finished, this, &CAnalysisMarks::TakeRun);
    m_runner->Run();
}

CAnalysisMarks::~CAnalysisMarks() = default;

void CAnalysisMarks::OnDocumentUpdate(const CFMDocUpdateContext& context)
{
    if (CanChangeFindings(context))
        m_runner->RunLater();
}

bool CAnalysisMarks::IsRunning() const
{
    return m_runner->IsRunning();
}

void CAnalysisMarks::TakeRun()
{
    m_marks.clear();
    const CModelEncodings& encodings = m_runner->Encodings();
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        // The numbers in m_found[i] are places in this encoding's own list of occurrences and mean
        // nothing in another's.
        const COccurrences& occurrences = encodings[i]->Occurrences();
        for (int dead : m_found[i].dead)
            m_marks[occurrences[dead].element] = kDead;
        for (int core : m_found[i].core)
            m_marks[occurrences[core].element] = kCore;
    }
    // Set before the signal, so that a receiver that asks for marks at once gets the new ones.
    m_markedVersion = m_runner->EncodedStructureVersion();
    emit MarksChanged();
}

CAnalysisMarks::Mark CAnalysisMarks::MarkOf(const CFMElement* e) const
{
    // The map is keyed by pointers from the last run. With marks of version 7 and a document at 8,
    // it is not consulted at all.
    if (m_doc.GetStructureVersion() != m_markedVersion)
        return kUnmarked;
    const auto it = m_marks.find(e);
    return it == m_marks.end() ? kUnmarked : it->second;
}

QVariant CAnalysisMarks::FontOf(const CFMElement* e, const QFont& base) const
{
    const Mark mark = MarkOf(e);
    // An empty variant leaves the row with the view's usual font.
    if (mark == kUnmarked)
        return {};
    QFont font = base;
    font.setStrikeOut(mark == kDead);
    font.setBold(mark == kCore);
    return font;
}

QString CAnalysisMarks::LegendText()
{
    return tr("Bold: core (always included) \u00b7 Struck through: dead (never included)");
}
