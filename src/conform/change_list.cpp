#include "conform/change_list.h"

#include <algorithm>

namespace kestrin {
namespace {

struct Piece {
    std::size_t shot;  // from 0
    std::int64_t oldIn, oldOut, newIn;
    bool inOrder = false;
};

// Marks the pieces of the heaviest chain (by frames) whose old and new positions both rise.
// `pieces` are in old order. A Fenwick tree over the new positions keeps, for each prefix, the
// heaviest chain ending there; pieces starting at the same old frame are a repeat and never
// follow one another.
void markInOrder(std::vector<Piece>& pieces) {
    const std::size_t n = pieces.size();
    if (n == 0) return;
    std::vector<std::int64_t> positions(n);
    for (std::size_t i = 0; i < n; ++i) positions[i] = pieces[i].newIn;
    std::sort(positions.begin(), positions.end());
    struct Best {
        std::int64_t weight = 0;
        std::ptrdiff_t piece = -1;
    };
    // Heavier wins; at equal weight, the chain through the earlier old piece.
    auto better = [](const Best& a, const Best& b) {
        return a.weight != b.weight ? a.weight > b.weight : (a.piece >= 0 && (b.piece < 0 || a.piece < b.piece));
    };
    std::vector<Best> tree(n + 1), chain(n);
    std::vector<std::ptrdiff_t> previous(n, -1);
    auto query = [&](std::size_t rank) {  // the best over ranks 1..rank
        Best b;
        for (; rank > 0; rank -= rank & (~rank + 1)) {
            if (better(tree[rank], b)) b = tree[rank];
        }
        return b;
    };
    auto update = [&](std::size_t rank, const Best& value) {
        for (; rank <= n; rank += rank & (~rank + 1)) {
            if (better(value, tree[rank])) tree[rank] = value;
        }
    };
    auto rankOf = [&](std::int64_t newIn) {
        return static_cast<std::size_t>(std::lower_bound(positions.begin(), positions.end(), newIn) - positions.begin()) + 1;
    };
    for (std::size_t i = 0; i < n;) {
        std::size_t group = i;
        while (group < n && pieces[group].oldIn == pieces[i].oldIn) ++group;
        for (std::size_t k = i; k < group; ++k) {
            const Best before = query(rankOf(pieces[k].newIn) - 1);
            chain[k] = {before.weight + (pieces[k].oldOut - pieces[k].oldIn), static_cast<std::ptrdiff_t>(k)};
            previous[k] = before.piece;
        }
        for (std::size_t k = i; k < group; ++k) update(rankOf(pieces[k].newIn), chain[k]);
        i = group;
    }
    for (std::ptrdiff_t k = query(n).piece; k >= 0; k = previous[static_cast<std::size_t>(k)]) {
        pieces[static_cast<std::size_t>(k)].inOrder = true;
    }
}

int rankOf(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Removed: return 0;
        case ChangeKind::Inserted: return 1;
        default: return 2;
    }
}

}  // namespace

ChangeList changeListOf(std::span<const Stretch> stretches, std::span<const std::int64_t> oldCuts,
                        std::int64_t oldLength, std::int64_t newLength) {
    ChangeList list;
    list.oldLength = oldLength;
    list.newLength = newLength;
    std::vector<std::int64_t> starts{0};
    for (std::int64_t c : oldCuts) {
        if (c > starts.back() && c < oldLength) starts.push_back(c);
    }
    const std::size_t shots = oldLength > 0 ? starts.size() : 0;
    auto shotEnd = [&](std::size_t k) { return k + 1 < starts.size() ? starts[k + 1] : oldLength; };

    std::vector<Piece> pieces;
    for (const Stretch& s : stretches) {
        if (!s.oldStart) {
            list.changes.push_back({ChangeKind::Inserted, 0, 0, 0, s.newStart, s.newEnd(), 0, 0, 0});
            continue;
        }
        std::int64_t from = *s.oldStart;
        const std::int64_t end = from + s.length;
        auto k = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), from) - starts.begin()) - 1;
        while (from < end) {
            const std::int64_t to = std::min(end, shotEnd(k));
            pieces.push_back({k, from, to, s.newStart + (from - *s.oldStart)});
            from = to;
            ++k;
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.oldIn != b.oldIn ? a.oldIn < b.oldIn : a.newIn < b.newIn;
    });
    markInOrder(pieces);

    // Pieces of one shot are neighbours in old order: the first carries the frames gone before
    // it, each the frames gone up to the next piece or the shot's end.
    std::vector<bool> shown(shots, false);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const bool first = !shown[p.shot];
        shown[p.shot] = true;
        std::int64_t next = shotEnd(p.shot);
        for (std::size_t k = i + 1; k < pieces.size() && pieces[k].shot == p.shot; ++k) {
            next = std::min(next, pieces[k].oldIn);
        }
        Change c;
        c.shot = static_cast<std::int64_t>(p.shot) + 1;
        c.oldIn = p.oldIn;
        c.oldOut = p.oldOut;
        c.newIn = p.newIn;
        c.newOut = p.newIn + (p.oldOut - p.oldIn);
        c.offset = p.newIn - p.oldIn;
        c.head = first ? p.oldIn - starts[p.shot] : 0;
        c.tail = std::max<std::int64_t>(0, next - p.oldOut);
        c.kind = !p.inOrder ? ChangeKind::Moved : (c.head > 0 || c.tail > 0) ? ChangeKind::Trimmed : ChangeKind::Kept;
        list.changes.push_back(c);
    }

    // A removed shot is placed where the material after it now begins, counting only what kept
    // its order; at the end, after the last of it.
    std::vector<const Piece*> ordered;
    for (const Piece& p : pieces) {
        if (p.inOrder) ordered.push_back(&p);
    }
    for (std::size_t k = 0; k < shots; ++k) {
        if (shown[k]) continue;
        const auto after = std::find_if(ordered.begin(), ordered.end(), [&](const Piece* p) { return p->oldIn >= shotEnd(k); });
        std::int64_t at = 0;
        if (after != ordered.end()) {
            at = (*after)->newIn;
        } else if (!ordered.empty()) {
            at = ordered.back()->newIn + (ordered.back()->oldOut - ordered.back()->oldIn);
        }
        list.changes.push_back({ChangeKind::Removed, static_cast<std::int64_t>(k) + 1, starts[k], shotEnd(k), at, at, 0, 0, 0});
    }
    std::stable_sort(list.changes.begin(), list.changes.end(), [](const Change& a, const Change& b) {
        if (a.newIn != b.newIn) return a.newIn < b.newIn;
        if (rankOf(a.kind) != rankOf(b.kind)) return rankOf(a.kind) < rankOf(b.kind);
        return a.shot < b.shot;
    });
    return list;
}

}  // namespace kestrin
