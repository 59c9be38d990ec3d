// The steps back and forward of a document.
//
// Every step keeps the document's whole contents before and after it, as states that share
// each record which did not change between them: a state is a list of shared, unchanging record
// copies, so a step costs a pointer per record plus one copy of every record it changed (with
// that record's own data block, if it has one). Records that still read their data from the
// document's file are moved along when a save rewrites the file, and those the new file will no
// longer hold take their data into memory first, so every state stays true across saves.
#pragma once

#include <QUndoCommand>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Records.h"

namespace yaxui {

class Document;

// A record as one state keeps it, with the identity of the live record it was taken from: a
// step back gives that same live record its old contents, so whatever points at it stays
// valid (a record deleted by the step back goes; one it brings back is new).
template <class T>
struct KeptRecord {
    std::uint64_t identity = 0;
    std::shared_ptr<const T> record;
};

template <class T>
using RecordStates = std::vector<KeptRecord<T>>;

// The contents of a document at one step; each kind of document says what they are.
struct DocumentState {
    virtual ~DocumentState() = default;
};

// Where a record's data start in its document's file, or nothing when it holds its own.
inline std::optional<std::int64_t> fileKey(const yax::TTexture& r) {
    return r.DataHandle ? std::nullopt : std::optional<std::int64_t>(r.DataOffset);
}
inline std::optional<std::int64_t> fileKey(const yax::TSound& r) {
    return r.DataHandle ? std::nullopt : std::optional<std::int64_t>(r.DataOffset);
}
inline std::optional<std::int64_t> fileKey(const yax::THogDirEntry& r) {
    return r.SourcePath.empty() ? std::optional<std::int64_t>(r.DataPos) : std::nullopt;
}
inline std::optional<std::int64_t> fileKey(const yax::TMusic& r) {
    return r.Song ? std::nullopt : std::optional<std::int64_t>(r.DataPos);
}
inline void setFileKey(yax::TTexture& r, std::int64_t key) { r.DataOffset = static_cast<std::int32_t>(key); }
inline void setFileKey(yax::TSound& r, std::int64_t key) { r.DataOffset = static_cast<std::int32_t>(key); }
inline void setFileKey(yax::THogDirEntry& r, std::int64_t key) { r.DataPos = key; }
inline void setFileKey(yax::TMusic& r, std::int64_t key) { r.DataPos = key; }

// Captures a record list as a state and puts a state back, sharing unchanged records with the
// state captured before.
template <class T>
class RecordSharing {
public:
    RecordStates<T> capture(const yax::RecordList<T>& live) {
        RecordStates<T> state(live.size());
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < live.size(); ++i) {
            const T& record = *live[i];
            const KeptRecord<T>* was = known(&record, i);
            if (was && *was->record == record) {
                state[i] = *was;
            } else {
                state[i].identity = was ? was->identity : ++lastIdentity_;
                changed.push_back(i);
            }
        }
        keepCopies(live, changed, state);
        remember(live, state);
        return state;
    }

    void restore(yax::RecordList<T>& live, const RecordStates<T>& state) {
        std::unordered_map<std::uint64_t, std::unique_ptr<T>> byIdentity;
        byIdentity.reserve(live.size());
        for (std::size_t i = 0; i < live.size(); ++i)
            if (const KeptRecord<T>* was = known(live[i].get(), i))
                byIdentity.emplace(was->identity, std::move(live[i]));
        live.clear();
        live.reserve(state.size());
        for (const KeptRecord<T>& kept : state) {
            auto same = byIdentity.find(kept.identity);
            std::unique_ptr<T> record;
            if (same != byIdentity.end()) {
                record = std::move(same->second);
                byIdentity.erase(same);
                if (!(*record == *kept.record)) *record = *kept.record;
            } else {
                record = std::make_unique<T>(*kept.record);
            }
            live.push_back(std::move(record));
        }
        remember(live, state);
    }

private:
    // What the live record at `position` was at the last capture or restore (nothing for a record
    // new since). Most steps leave the records where they were, so the position is tried first.
    const KeptRecord<T>* known(const T* record, std::size_t position) {
        if (position < records_.size() && records_[position] == record) return &states_[position];
        if (positions_.empty())
            for (std::size_t i = 0; i < records_.size(); ++i) positions_.emplace(records_[i], i);
        const auto found = positions_.find(record);
        return found == positions_.end() ? nullptr : &states_[found->second];
    }

    // The copies of the records at `changed`. Records that read their data from the file are
    // small, and a load or a save copies every one of them: those share allocations of a few
    // dozen, each of which lives while any step keeps one of its records. A record holding its
    // own data gets its own, so the data go as soon as no step needs it.
    static void keepCopies(const yax::RecordList<T>& live, const std::vector<std::size_t>& changed,
                           RecordStates<T>& state) {
        constexpr std::size_t kShared = 64;
        auto small = static_cast<std::size_t>(std::count_if(
            changed.begin(), changed.end(), [&](std::size_t i) { return fileKey(*live[i]).has_value(); }));
        const bool share = small > 1;
        std::shared_ptr<std::vector<T>> shared;
        for (const std::size_t i : changed) {
            const T& record = *live[i];
            if (!share || !fileKey(record)) {
                state[i].record = std::make_shared<const T>(record);
                continue;
            }
            if (!shared || shared->size() == shared->capacity()) {
                shared = std::make_shared<std::vector<T>>();
                shared->reserve(std::min(small, kShared));
            }
            shared->push_back(record);
            state[i].record = std::shared_ptr<const T>(shared, &shared->back());
            --small;
        }
    }

    void remember(const yax::RecordList<T>& live, const RecordStates<T>& state) {
        records_.resize(live.size());
        for (std::size_t i = 0; i < live.size(); ++i) records_[i] = live[i].get();
        states_ = state;
        positions_.clear();
    }

    // The live records at the last capture or restore, in their order, and their states.
    std::vector<const T*> records_;
    RecordStates<T> states_;
    // Where each of records_ is, made when a step moved records.
    std::unordered_map<const T*, std::size_t> positions_;
    std::uint64_t lastIdentity_ = 0;
};

// One record list through a save of its document's file.
template <class T>
class SaveRebase {
public:
    // Before the save: where the data of each live record begin in the file.
    explicit SaveRebase(const yax::RecordList<T>& live) {
        for (const auto& record : live)
            if (const auto key = fileKey(*record)) {
                before_.emplace_back(record.get(), *key);
                kept_.insert(*key);
            }
    }

    // Records of the states whose data the new file will not hold take them now (`take` makes
    // the copy that holds its data).
    void keepMissing(const std::vector<RecordStates<T>*>& lists, const std::function<T(const T&)>& take) {
        std::unordered_map<const T*, std::shared_ptr<const T>> done;
        for (RecordStates<T>* list : lists)
            for (KeptRecord<T>& kept : *list) {
                const auto key = fileKey(*kept.record);
                if (!key || kept_.count(*key)) continue;
                auto& copy = done[kept.record.get()];
                if (!copy) copy = std::make_shared<const T>(take(*kept.record));
                kept.record = copy;
            }
    }

    // After the save: records that read the old file read the new one where their data went.
    void moveKeys(const std::vector<RecordStates<T>*>& lists) {
        std::unordered_map<std::int64_t, std::int64_t> moved;
        for (const auto& [record, old] : before_)
            if (const auto key = fileKey(*record); key && *key != old) moved.emplace(old, *key);
        if (moved.empty()) return;
        std::unordered_map<const T*, std::shared_ptr<const T>> done;
        for (RecordStates<T>* list : lists)
            for (KeptRecord<T>& kept : *list) {
                const auto key = fileKey(*kept.record);
                if (!key) continue;
                const auto to = moved.find(*key);
                if (to == moved.end()) continue;
                auto& copy = done[kept.record.get()];
                if (!copy) {
                    T rebased(*kept.record);
                    setFileKey(rebased, to->second);
                    copy = std::make_shared<const T>(std::move(rebased));
                }
                kept.record = copy;
            }
    }

private:
    std::vector<std::pair<const T*, std::int64_t>> before_;
    std::unordered_set<std::int64_t> kept_;
};

// One step: the document's states before and after it. Pushed after the edit was made, so its
// first redo has nothing to do.
class EditCommand : public QUndoCommand {
public:
    EditCommand(Document& doc, std::shared_ptr<DocumentState> before, std::shared_ptr<DocumentState> after,
                const QString& text, bool contents)
        : QUndoCommand(text),
          doc_(doc),
          before_(std::move(before)),
          after_(std::move(after)),
          contents_(contents) {}
    void undo() override;
    void redo() override;
    DocumentState& before() { return *before_; }
    DocumentState& after() { return *after_; }
    bool changesContents() const { return contents_; }

private:
    Document& doc_;
    std::shared_ptr<DocumentState> before_;
    std::shared_ptr<DocumentState> after_;
    bool contents_;
    bool pushed_ = true;
};

}  // namespace yaxui
