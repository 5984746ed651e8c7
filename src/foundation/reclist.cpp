/*
 * Keeps fixed-size records as a vector of slots, each pointing at a block of its own or at a share
 * of a block set aside by Reserve. Reordering moves only slots, so a stored record keeps its
 * address. BinarySearchByIndex is the one search loop: FindRecSeg drives it with a record
 * comparison and PrefixSearch with upper-cased names. TypeAheadSearch runs PrefixSearch twice.
 */
#include "reclist.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

TRecList::TRecList(int pRecSize) : recSize(pRecSize) {}

TRecList::~TRecList()
{
    ClearRecs();
}

std::unique_ptr<unsigned char[]> TRecList::GetMemRec(const void* rec, int recSize)
{
    auto block = std::make_unique<unsigned char[]>(size_t(recSize));
    std::memcpy(block.get(), rec, size_t(recSize));
    return block;
}

// Takes the next record of the reservation while any is left, else a block of its own; a null rec
// gives zeros.
TRecList::TSlot TRecList::NewSlot(const void* rec)
{
    TSlot slot;
    if (reservedLeft_ > 0) {
        slot.rec = reservedNext_;
        reservedNext_ += recSize;
        --reservedLeft_;
    } else {
        slot.rec = new unsigned char[size_t(recSize)];
        slot.ownBlock = true;
    }
    if (rec)
        std::memcpy(slot.rec, rec, size_t(recSize));
    else
        std::memset(slot.rec, 0, size_t(recSize));
    return slot;
}

// A reserved record is not freed here: its block stays until ClearRecs or destruction.
void TRecList::Free(TSlot& slot)
{
    if (slot.ownBlock)
        delete[] slot.rec;
    slot = TSlot{};
}

int TRecList::AddRec(const void* rec)
{
    slots_.push_back(NewSlot(rec));
    return Count() - 1;
}

void* TRecList::AppendNew()
{
    slots_.push_back(NewSlot(nullptr));
    return slots_.back().rec;
}

void TRecList::Reserve(int count)
{
    if (count <= 0)
        return;
    slots_.reserve(slots_.size() + size_t(count));
    // What is left of an earlier reservation is given up.
    reserved_.push_back(std::make_unique_for_overwrite<unsigned char[]>(size_t(count) * size_t(recSize)));
    // The new block is not zeroed; NewSlot fills each record as it hands it out. Earlier blocks
    // stay in reserved_, since records point into them.
    reservedNext_ = reserved_.back().get();
    reservedLeft_ = count;
}

void TRecList::InsertRec(const void* rec, int i)
{
    slots_.insert(slots_.begin() + i, NewSlot(rec));
}

void TRecList::PutRec(const void* rec, int i)
{
    TSlot& slot = slots_.at(size_t(i));
    // An empty slot, left by FreeMemRec, gets a block of its own.
    if (slot.rec)
        std::memcpy(slot.rec, rec, size_t(recSize));
    else
        slot = NewSlot(rec);
}

void TRecList::FreeMemRec(int i)
{
    Free(slots_.at(size_t(i)));
}

void TRecList::FreeAllMemRecs()
{
    for (TSlot& slot : slots_)
        Free(slot);
}

void TRecList::ClearRecs()
{
    FreeAllMemRecs();
    slots_.clear();
    // Reserved blocks are released only here, after no slot points into them.
    reserved_.clear();
    reservedNext_ = nullptr;
    reservedLeft_ = 0;
}

void TRecList::DeleteRec(int i)
{
    FreeMemRec(i);
    slots_.erase(slots_.begin() + i);
}

void TRecList::Exchange(int i, int j)
{
    std::swap(slots_.at(size_t(i)), slots_.at(size_t(j)));
}

void TRecList::Move(int from, int to)
{
    // To is a position after the removal: Move(0, 2) on a, b, c, d gives b, c, a, d.
    const TSlot slot = slots_.at(size_t(from));
    slots_.erase(slots_.begin() + from);
    slots_.insert(slots_.begin() + to, slot);
}

void TRecList::Sort(const std::function<int(const void*, const void*)>& compare)
{
    // Stable, so equal records keep their order; an empty slot is compared as a null pointer.
    std::stable_sort(slots_.begin(), slots_.end(),
                     [&](const TSlot& a, const TSlot& b) { return compare(a.rec, b.rec) < 0; });
}

int TRecList::FindRec(const void* value, const TListFindCompare& compFunc, bool closestMatch) const
{
    // An empty list gives -1 even with closestMatch.
    return FindRecSeg(0, Count() - 1, value, compFunc, closestMatch);
}

int TRecList::FindRecSeg(int min, int max, const void* value, const TListFindCompare& compFunc, bool closestMatch) const
{
    // The key is compared with the record: a key that sorts first moves the
    // search to the lower half.
    return BinarySearchByIndex(min, max, [&](int mid) { return -compFunc(value, Items(mid)); }, closestMatch);
}

// With closest, a miss returns the last index probed, which lies next to where the key would go.
// Over 10, 20, 30, key 25 probes 20 then 30 and returns 2; key 5 probes 20 then 10 and returns 0.
int BinarySearchByIndex(int lo, int hi, const std::function<int(int index)>& cmp, bool closest)
{
    int result = -1;
    while (lo <= hi) {
        // The sum in 64 bits cannot overflow for indexes near the int limit.
        const int mid = int((int64_t(lo) + hi) / 2); // rounded toward zero
        result = mid;
        const int c = cmp(mid);
        if (c < 0)
            lo = mid + 1;
        else if (c > 0)
            hi = mid - 1;
        else
            return mid;
    }
    return closest ? result : -1;
}

QString UpperCaseAscii(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

// Without exactMatch each name is cut to Key's length, so every name beginning with Key compares
// equal to it; a shorter name compares whole.
int PrefixSearch(const QString& key, int lo, int hi, const std::function<QString(int index)>& getStr, bool exactMatch,
                 bool closest)
{
    const QString upperKey = UpperCaseAscii(key);
    auto itemAt = [&](int i) {
        QString item = UpperCaseAscii(getStr(i));
        if (!exactMatch && item.size() > upperKey.size())
            item.truncate(upperKey.size());
        return item;
    };
    // Keeps the look-back at i - 1 inside the range searched.
    const int first = lo;
    return BinarySearchByIndex(
        lo, hi,
        [&](int i) {
            const int c = QString::compare(itemAt(i), upperKey, Qt::CaseSensitive);
            if (c != 0)
                return c < 0 ? -1 : 1;
            // Keep looking lower while the previous name matches as well, so
            // the first of a run of matching names is found.
            if (!exactMatch && i != first && itemAt(i - 1) == upperKey)
                return 1;
            return 0;
        },
        closest);
}

int TypeAheadSearch(const QString& key, int lo, int hi, const std::function<QString(int index)>& getStr,
                    bool closest)
{
    const int first = PrefixSearch(key, lo, hi, getStr, false, closest);
    if (first < 0)
        return first;
    const QString upperKey = UpperCaseAscii(key);
    const QString item = UpperCaseAscii(getStr(first));
    // A closest miss, or the whole name itself (a proper prefix sorts first).
    if (!item.startsWith(upperKey) || item == upperKey)
        return first;
    // Names whose own name is the key all begin with it and ", ", together
    // in the run of names that begin with the key.
    const int whole = PrefixSearch(key + QStringLiteral(", "), first, hi, getStr, false, false);
    return whole >= 0 ? whole : first;
}

QString FoldAccents(const QString& s)
{
    static const QString from = QStringLiteral("ÉãéèüöúóáíÎøôæîâÁØÚŠäñëÖšà");
    static const QString to = QStringLiteral("EaeeuouoaiIooaiaAOUSaneOsa");
    QString out = s;
    for (QChar& c : out) {
        // Each character found in from becomes the letter at the same index of to; others stay.
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to[at];
    }
    return out;
}
