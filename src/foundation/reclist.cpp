#include "reclist.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

TRecList::TRecList(int pRecSize) : recSize(pRecSize) {}

TRecList::~TRecList()
{
    ClearRecs();
}

std::unique_ptr<unsigned char[]> TRecList::Copy(const void* rec) const
{
    return GetMemRec(rec, recSize);
}

std::unique_ptr<unsigned char[]> TRecList::GetMemRec(const void* rec, int recSize)
{
    auto block = std::make_unique<unsigned char[]>(size_t(recSize));
    std::memcpy(block.get(), rec, size_t(recSize));
    return block;
}

int TRecList::AddRec(const void* rec)
{
    slots_.push_back(Copy(rec));
    return Count() - 1;
}

void* TRecList::AppendNew()
{
    slots_.push_back(std::make_unique<unsigned char[]>(size_t(recSize)));
    return slots_.back().get();
}

void TRecList::Reserve(int count)
{
    slots_.reserve(size_t(std::max(count, 0)));
}

void TRecList::InsertRec(const void* rec, int i)
{
    slots_.insert(slots_.begin() + i, Copy(rec));
}

void TRecList::PutRec(const void* rec, int i)
{
    auto& slot = slots_.at(size_t(i));
    if (slot)
        std::memcpy(slot.get(), rec, size_t(recSize));
    else
        slot = Copy(rec);
}

void TRecList::FreeMemRec(int i)
{
    slots_.at(size_t(i)).reset();
}

void TRecList::FreeAllMemRecs()
{
    for (auto& slot : slots_)
        slot.reset();
}

void TRecList::ClearRecs()
{
    FreeAllMemRecs();
    slots_.clear();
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
    auto block = std::move(slots_.at(size_t(from)));
    slots_.erase(slots_.begin() + from);
    slots_.insert(slots_.begin() + to, std::move(block));
}

void TRecList::Sort(const std::function<int(const void*, const void*)>& compare)
{
    std::stable_sort(slots_.begin(), slots_.end(),
                     [&](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
}

int TRecList::FindRec(const void* value, const TListFindCompare& compFunc, bool closestMatch) const
{
    return FindRecSeg(0, Count() - 1, value, compFunc, closestMatch);
}

int TRecList::FindRecSeg(int min, int max, const void* value, const TListFindCompare& compFunc, bool closestMatch) const
{
    // The key is compared with the record: a key that sorts first moves the
    // search to the lower half.
    return BinarySearchByIndex(min, max, [&](int mid) { return -compFunc(value, Items(mid)); }, closestMatch);
}

int BinarySearchByIndex(int lo, int hi, const std::function<int(int index)>& cmp, bool closest)
{
    int result = -1;
    while (lo <= hi) {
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

QString FoldAccents(const QString& s)
{
    static const QString from = QStringLiteral("ÉãéèüöúóáíÎøôæîâÁØÚŠäñëÖšà");
    static const QString to = QStringLiteral("EaeeuouoaiIooaiaAOUSaneOsa");
    QString out = s;
    for (QChar& c : out) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to[at];
    }
    return out;
}
