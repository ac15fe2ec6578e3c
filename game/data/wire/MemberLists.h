#pragma once
// The member lists of a match record (its players, spectators and taken lobby slots): plain
// lists that the registry keeps on the server. On the wire only their presence travels, so a
// match record on a client always holds them empty.

#include <cstdint>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/net/SyncList.h"

template <class E>
class MemberSyncList : public engine::SyncList<E> {
    using Base = engine::SyncList<E>;

public:
    MemberSyncList() = default;
    MemberSyncList(const MemberSyncList& other) : Base() { CopyFrom(other); }
    MemberSyncList& operator=(const MemberSyncList& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    // A list read as absent from the wire; adding to it makes it present.
    bool IsNull() const { return null_; }
    void SetNull() {
        this->items_.clear();
        null_ = true;
    }

    void Add(E v) {
        null_ = false;
        Base::Add(std::move(v));
    }
    bool Insert(int index, E v) {
        null_ = false;
        return Base::Insert(index, std::move(v));
    }

private:
    void CopyFrom(const MemberSyncList& other) {
        this->items_ = other.items_;
        null_ = other.null_;
    }

    bool null_ = false;
};

using SyncListGameObject = MemberSyncList<engine::GameObject*>;
using SyncListUint = MemberSyncList<std::uint32_t>;
