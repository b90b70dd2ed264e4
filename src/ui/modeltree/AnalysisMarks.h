#pragma once

#include <QObject>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CAnalysisRunner;
class CFMDoc;
class CFMDocUpdateContext;
class CFMElement;
class QFont;

// What the model-tree windows of one document mark: the dead features
// (struck through) and the core features (bold) of every concept. After an
// edit that can change them the analyses run again on a thread of their own
// (CAnalysisRunner) and the marks change when the run ends, so typing is
// never held up. While elements have come or gone since the last run, no
// element is marked: a new one may stand where a gone one stood.
class CAnalysisMarks : public QObject {
    Q_OBJECT

public:
    enum Mark { kUnmarked, kDead, kCore };

    // Starts the first run.
    explicit CAnalysisMarks(CFMDoc& doc, QObject* parent = nullptr);
    ~CAnalysisMarks() override;

    void OnDocumentUpdate(const CFMDocUpdateContext& context);
    Mark MarkOf(const CFMElement* e) const;
    // The font of a row of `e` whose own font is `base`; nothing when `e` is
    // not marked.
    QVariant FontOf(const CFMElement* e, const QFont& base) const;
    static QString LegendText();
    bool IsRunning() const;

signals:
    // New marks are there to show.
    void MarksChanged();

private:
    struct ConceptMarks {
        std::vector<int> dead;
        std::vector<int> core;
    };

    void TakeRun();

    CFMDoc& m_doc;
    std::unordered_map<const CFMElement*, Mark> m_marks;
    uint64_t m_markedVersion = 0;
    // Written by the runner's worker, read once it has finished.
    std::vector<ConceptMarks> m_found;
    // Last: it goes first, stopping the worker that writes m_found.
    std::unique_ptr<CAnalysisRunner> m_runner;
};
