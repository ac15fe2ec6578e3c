#pragma once
// A synchronised list of a NetworkBehaviour: values, records (std::shared_ptr, as for
// SyncVar) or object references. A client receives the whole list when it first sees the
// object, then the operations (add, insert, remove at, set, clear) in order. Lists are counted
// in declaration order, bit k of the component's list mask for the k-th list.
//
// An object reference travels as its network id; on a process where that object is absent
// (not spawned there, or not seen by this client) the element reads as null.
//
// A list made without an owner (inside a record) is a plain list that is never sent.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/net/Wire.h"

namespace engine {

class NetworkBehaviour;

class SyncListBase {
public:
    virtual ~SyncListBase() = default;
    SyncListBase(const SyncListBase&) = delete;
    SyncListBase& operator=(const SyncListBase&) = delete;

    int Index() const { return index_; }
    virtual void WriteFull(Writer& w) const = 0;
    virtual void ReadFull(Reader& r) = 0;
    virtual void WriteOps(Writer& w) const = 0;
    virtual void ReadOps(Reader& r) = 0;
    virtual void ClearOps() = 0;

protected:
    SyncListBase() = default;
    explicit SyncListBase(NetworkBehaviour* owner);
    // Operations are kept only on a server, for the clients that already hold the list.
    bool Recording() const;
    void MarkChanged();
    GameObject* Resolve(std::uint32_t netId) const;

    NetworkBehaviour* owner_ = nullptr;
    int index_ = -1;
};

namespace synclist_detail {
enum class Op : std::uint8_t { Add = 0, Insert = 1, RemoveAt = 2, Set = 3, Clear = 4 };

// The list mechanics over a stored element type and its wire codec.
template <class Stored, class Codec>
class Core : public SyncListBase {
public:
    Core() = default;
    explicit Core(NetworkBehaviour* owner) : SyncListBase(owner) {}

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    void WriteFull(Writer& w) const override {
        w.WriteInt32(static_cast<std::int32_t>(items_.size()));
        for (const auto& e : items_) Codec::Write(w, e);
    }
    void ReadFull(Reader& r) override {
        std::int32_t n = r.ReadCount();
        items_.clear();
        if (n <= 0) return;
        items_.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) items_.push_back(Codec::Read(r));
    }
    void WriteOps(Writer& w) const override {
        w.WriteInt32(static_cast<std::int32_t>(ops_.size()));
        for (const auto& op : ops_) {
            w.WriteByte(static_cast<std::uint8_t>(op.kind));
            if (op.kind == Op::Insert || op.kind == Op::RemoveAt || op.kind == Op::Set) w.WriteInt32(op.index);
            if (op.kind == Op::Add || op.kind == Op::Insert || op.kind == Op::Set) Codec::Write(w, op.item);
        }
    }
    void ReadOps(Reader& r) override {
        std::int32_t n = r.ReadCount();
        for (std::int32_t i = 0; i < n; ++i) {
            auto kind = static_cast<Op>(r.ReadByte());
            switch (kind) {
                case Op::Add: items_.push_back(Codec::Read(r)); break;
                case Op::Insert: {
                    std::int32_t at = r.ReadInt32();
                    if (at < 0 || at > Count()) throw WireError("list insert out of range");
                    items_.insert(items_.begin() + at, Codec::Read(r));
                    break;
                }
                case Op::RemoveAt: {
                    std::int32_t at = r.ReadInt32();
                    if (at < 0 || at >= Count()) throw WireError("list removal out of range");
                    items_.erase(items_.begin() + at);
                    break;
                }
                case Op::Set: {
                    std::int32_t at = r.ReadInt32();
                    if (at < 0 || at >= Count()) throw WireError("list set out of range");
                    items_[static_cast<std::size_t>(at)] = Codec::Read(r);
                    break;
                }
                case Op::Clear: items_.clear(); break;
                default: throw WireError("unknown list operation");
            }
        }
    }
    void ClearOps() override { ops_.clear(); }

protected:
    void DoAdd(Stored v) {
        if (Recording()) Record(Op::Add, 0, v);
        items_.push_back(std::move(v));
    }
    bool DoInsert(int at, Stored v) {
        if (at < 0 || at > Count()) return false;
        if (Recording()) Record(Op::Insert, at, v);
        items_.insert(items_.begin() + at, std::move(v));
        return true;
    }
    bool DoRemoveAt(int at) {
        if (at < 0 || at >= Count()) return false;
        if (Recording()) Record(Op::RemoveAt, at, Stored{});
        items_.erase(items_.begin() + at);
        return true;
    }
    bool DoSet(int at, Stored v) {
        if (at < 0 || at >= Count()) return false;
        if (Recording()) Record(Op::Set, at, v);
        items_[static_cast<std::size_t>(at)] = std::move(v);
        return true;
    }
    void DoClear() {
        if (Recording()) Record(Op::Clear, 0, Stored{});
        items_.clear();
    }

    std::vector<Stored> items_;

private:
    struct Operation {
        Op kind;
        std::int32_t index;
        Stored item;
    };
    void Record(Op kind, int index, const Stored& item) {
        ops_.push_back(Operation{kind, index, item});
        MarkChanged();
    }
    std::vector<Operation> ops_;
};

template <class T>
struct ValueCodec {
    static void Write(Writer& w, const T& v) { w.Write<T>(v); }
    static T Read(Reader& r) { return r.Read<T>(); }
};

struct ObjectRef {
    std::uint32_t netId = 0;
    Ptr<GameObject> object;
};
struct ObjectRefCodec {
    // The object's current id: it may have been listed before it was spawned.
    static void Write(Writer& w, const ObjectRef& v);
    static ObjectRef Read(Reader& r) { return ObjectRef{r.ReadUInt32(), {}}; }
};
std::uint32_t NetIdOf(GameObject* object);
}  // namespace synclist_detail

template <class T>
class SyncList : public synclist_detail::Core<T, synclist_detail::ValueCodec<T>> {
    using Base = synclist_detail::Core<T, synclist_detail::ValueCodec<T>>;

public:
    SyncList() = default;
    template <class Owner>
    explicit SyncList(Owner* owner) : Base(owner) {}

    const T& operator[](int i) const { return this->items_[static_cast<std::size_t>(i)]; }
    auto begin() const { return this->items_.begin(); }
    auto end() const { return this->items_.end(); }
    const std::vector<T>& Items() const { return this->items_; }

    void Add(T v) { this->DoAdd(std::move(v)); }
    bool Insert(int index, T v) { return this->DoInsert(index, std::move(v)); }
    bool RemoveAt(int index) { return this->DoRemoveAt(index); }
    // Removes the first equal element (records: the same record).
    bool Remove(const T& v) { return this->DoRemoveAt(IndexOf(v)); }
    bool Set(int index, T v) { return this->DoSet(index, std::move(v)); }
    void Clear() { this->DoClear(); }
    int IndexOf(const T& v) const {
        for (int i = 0; i < this->Count(); ++i)
            if (this->items_[static_cast<std::size_t>(i)] == v) return i;
        return -1;
    }
    bool Contains(const T& v) const { return IndexOf(v) >= 0; }
};

template <>
class SyncList<GameObject*> : public synclist_detail::Core<synclist_detail::ObjectRef, synclist_detail::ObjectRefCodec> {
    using Base = synclist_detail::Core<synclist_detail::ObjectRef, synclist_detail::ObjectRefCodec>;

public:
    SyncList() = default;
    template <class Owner>
    explicit SyncList(Owner* owner) : Base(owner) {}

    // The object, or null when it is absent on this process.
    GameObject* operator[](int i) const { return At(i); }
    GameObject* At(int i) const {
        if (i < 0 || i >= Count()) return nullptr;
        const auto& e = items_[static_cast<std::size_t>(i)];
        if (GameObject* g = e.object.get()) return g;
        return e.netId ? Resolve(e.netId) : nullptr;
    }
    std::uint32_t NetIdAt(int i) const {
        return (i < 0 || i >= Count()) ? 0u : items_[static_cast<std::size_t>(i)].netId;
    }

    void Add(GameObject* g) { DoAdd(Ref(g)); }
    bool Insert(int index, GameObject* g) { return DoInsert(index, Ref(g)); }
    bool RemoveAt(int index) { return DoRemoveAt(index); }
    bool Remove(GameObject* g) { return DoRemoveAt(IndexOf(g)); }
    bool Set(int index, GameObject* g) { return DoSet(index, Ref(g)); }
    void Clear() { DoClear(); }
    int IndexOf(GameObject* g) const {
        std::uint32_t id = synclist_detail::NetIdOf(g);
        for (int i = 0; i < Count(); ++i) {
            const auto& e = items_[static_cast<std::size_t>(i)];
            if ((g && e.object.get() == g) || (id && e.netId == id)) return i;
        }
        return -1;
    }
    bool Contains(GameObject* g) const { return IndexOf(g) >= 0; }

private:
    static synclist_detail::ObjectRef Ref(GameObject* g) {
        return synclist_detail::ObjectRef{synclist_detail::NetIdOf(g), Ptr<GameObject>(g)};
    }
};

}  // namespace engine
