#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One primitive change of the model, recorded as it was made, that can take
// itself back and make itself again.
class CEditChange {
public:
    virtual ~CEditChange() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The bytes the change keeps, itself included.
    virtual std::size_t Bytes() const = 0;
    // Called once as the step closes: a change that captured a state when it
    // was made takes the state it ended in; false when nothing changed.
    virtual bool Finish() { return true; }
    // The step leaves the history: the change frees what it alone keeps in
    // the state the step is in (applied or undone).
    virtual void Release(bool /*bApplied*/) {}
};

// What one user command changed, as the list of primitive changes made in
// order. Undo replays them backwards, redo forwards, so each finds the model
// exactly as it left it. Objects the command removed stay alive in the step
// (and those it added, once undone) until the step is destroyed.
class CEditStep {
public:
    explicit CEditStep(std::string name) : m_name(std::move(name)) {}
    ~CEditStep();
    CEditStep(const CEditStep&) = delete;
    CEditStep& operator=(const CEditStep&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool IsEmpty() const { return m_changes.empty(); }
    bool IsApplied() const { return m_bApplied; }
    std::size_t GetChangeCount() const { return m_changes.size(); }
    // The bytes the step keeps: its changes and what they hold.
    std::size_t Bytes() const;

    void Add(std::unique_ptr<CEditChange> change);
    // Takes over the changes of a step recorded after this one.
    void Append(CEditStep&& later);
    // Closes the recording: drops the changes that came to nothing.
    void Finish();
    void Undo();
    void Redo();

private:
    std::string m_name;
    std::vector<std::unique_ptr<CEditChange>> m_changes;
    bool m_bApplied = true;
};
