#pragma once
// An owning list of fixed-size records and the ordered searches over sorted
// data: by key against a record (FindRecSeg), by index against the caller's
// key (BinarySearchByIndex, also over records read from disk) and by name
// beginning (PrefixSearch). Each can return the nearest position instead of
// "not found", which the type-ahead pickers and the ZIP search rely on.

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// Negative when the first sorts before the second, zero when equal, positive
// after. FindRecSeg passes (the key, the probed record).
using TListFindCompare = std::function<int(const void* first, const void* second)>;

class TRecList {
public:
    explicit TRecList(int pRecSize);
    virtual ~TRecList();
    TRecList(const TRecList&) = delete;
    TRecList& operator=(const TRecList&) = delete;

    // The size of every record, fixed at creation.
    const int recSize;

    int Count() const { return int(slots_.size()); }
    // The record at i, read and changed in place; nullptr for an empty slot.
    void* Items(int i) const { return slots_.at(size_t(i)).rec; }

    // Appends or inserts a copy of rec; the caller keeps its own variable.
    int AddRec(const void* rec);
    // Appends a zero-filled record to be filled in place (a list read from
    // a file is built where it stays).
    void* AppendNew();
    // Room for Count more records: they share one block of memory instead
    // of a block each, which a list read from a file at start-up wants.
    void Reserve(int count);
    void InsertRec(const void* rec, int i);
    // Copies rec into slot i: over the block already there (whose address
    // others may hold), or into a new block when the slot is empty.
    void PutRec(const void* rec, int i);
    // A new copy of rec that the caller owns until it is stored.
    static std::unique_ptr<unsigned char[]> GetMemRec(const void* rec, int recSize);

    void FreeMemRec(int i);     // slot i emptied; Count unchanged
    void FreeAllMemRecs();      // every slot emptied; Count unchanged
    void ClearRecs();           // every slot removed
    void DeleteRec(int i);      // slot i removed; later records move down

    // The base list's pointer operations.
    void Exchange(int i, int j);
    void Move(int from, int to);
    void Sort(const std::function<int(const void*, const void*)>& compare);

    int FindRec(const void* value, const TListFindCompare& compFunc, bool closestMatch) const;
    int FindRecSeg(int min, int max, const void* value, const TListFindCompare& compFunc, bool closestMatch) const;

private:
    // A record lives in a block of its own (freed with its slot) or in a
    // block reserved for many (freed with the list).
    struct TSlot {
        unsigned char* rec = nullptr;
        bool ownBlock = false;
    };
    TSlot NewSlot(const void* rec);
    static void Free(TSlot& slot);

    std::vector<TSlot> slots_;
    std::vector<std::unique_ptr<unsigned char[]>> reserved_;
    unsigned char* reservedNext_ = nullptr;
    int reservedLeft_ = 0;
};

// A record list of one trivially copyable record type, with typed access.
template <typename T>
class TTypedRecList : public TRecList {
    static_assert(std::is_trivially_copyable_v<T>, "records are copied byte by byte");

public:
    TTypedRecList() : TRecList(int(sizeof(T))) {}
    T* Rec(int i) const { return static_cast<T*>(Items(i)); }
    int Add(const T& rec) { return AddRec(&rec); }
    T* AppendNewRec() { return static_cast<T*>(AppendNew()); }
    void Insert(const T& rec, int i) { InsertRec(&rec, i); }
    void Put(const T& rec, int i) { PutRec(&rec, i); }
};

// cmp(index) gives the order of the item at that index relative to the
// caller's key: negative before, zero a match, positive after.
int BinarySearchByIndex(int lo, int hi, const std::function<int(int index)>& cmp, bool closest);

// Items lo..hi must be in ascending order of their upper-cased names.
// Without exactMatch the result is the first index whose name begins with
// Key; with it, an index whose whole name equals Key.
int PrefixSearch(const QString& key, int lo, int hi, const std::function<QString(int index)>& getStr, bool exactMatch,
                 bool closest);

// What a type-ahead picks as the user types Key: the first item whose own
// name (the text before its first ", ") is the whole Key, else the first
// whose name begins with Key, so that "CHICAGO" picks "CHICAGO, ILLINOIS"
// although "CHICAGO HEIGHTS, ILLINOIS" sorts before it (a blank before the
// comma). Items as PrefixSearch needs them; closest as there.
int TypeAheadSearch(const QString& key, int lo, int hi, const std::function<QString(int index)>& getStr,
                    bool closest);

// Upper-cases the letters "a" to "z" only, as names are compared.
QString UpperCaseAscii(const QString& s);

// The accented letters of the area names replaced by their plain letters;
// the length never changes.
QString FoldAccents(const QString& s);
