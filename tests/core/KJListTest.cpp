/*
 * Exercises a list of borrowed pointers, a lockable list that frees the records it holds, and a
 * node tree that deletes its children. The record tests build lists through NewRec and Fill and
 * compare a Values snapshot, so order and content are checked together. Ownership moves with the
 * calls: a successful append or insert hands a record over, and Separate hands it back to the
 * caller. Compound steps in the threaded tests run inside WithLock or FindAndChange, because an
 * index found under one lock may be stale under the next.
 */
#include "core/KJCommList.h"
#include "core/KJList.h"
#include "core/KJNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
struct Rec {
    uint32_t v;
};

Rec* NewRec(uint32_t v) {
    Rec* r = KJCommList::NewValue<Rec>();
    r->v = v;
    return r;
}

// Length and Value are separate calls, so use this when no other thread is changing the list.
std::vector<uint32_t> Values(KJCommList& l) {
    std::vector<uint32_t> out;
    for (uint16_t i = 0; i < l.Length(); ++i) {
        out.push_back(static_cast<Rec*>(l.Value(i))->v);
    }
    return out;
}

KJCommList& Fill(KJCommList& l, std::initializer_list<uint32_t> vs) {
    for (uint32_t v : vs) {
        l.Append(NewRec(v));
    }
    return l;
}
} // namespace

TEST(KJList, AddRemoveAndIndexes) {
    int a = 1, b = 2, c = 3;
    KJList l;
    l.Add(&a);
    l.Add(&b);
    l.Add(&c);
    EXPECT_EQ(l.Length(), 3);
    EXPECT_EQ(l.Value(1), &b);
    // Indices outside 0 to Length() - 1 read as null; RemoveAt and Set below ignore them.
    EXPECT_EQ(l.Value(3), nullptr);
    EXPECT_EQ(l.Value(-1), nullptr);
    EXPECT_EQ(l.Remove(&b), 1);
    EXPECT_EQ(l.Remove(&b), 0);
    EXPECT_EQ(l.Value(1), &c);
    l.RemoveAt(0);
    l.RemoveAt(5);
    EXPECT_EQ(l.Value(0), &c);
    l.Set(0, &a);
    l.Set(4, &b);
    EXPECT_EQ(l.Value(0), &a);
    EXPECT_EQ(l.Length(), 1);
}

TEST(KJCommList, FindGivesNotFoundOnEmptyAndForAbsentValues) {
    KJCommList l;
    Rec outside{9};
    EXPECT_EQ(l.Find(&outside), KJCommList::kNotFound);
    Fill(l, {1, 2});
    EXPECT_EQ(l.Find(&outside), 0xFFFF);
    EXPECT_EQ(l.Find(l.Value(1)), 1);
}

TEST(KJCommList, InsertAtEveryPlaceKeepsOrder) {
    KJCommList l;
    EXPECT_EQ(l.Insert(0, NewRec(2)), 1);
    EXPECT_EQ(l.Insert(0, NewRec(1)), 1);
    // Index 2 equals the length here, which is still a valid place and appends; the list goes {2},
    // {1, 2}, {1, 2, 4}, {1, 2, 3, 4}.
    EXPECT_EQ(l.Insert(2, NewRec(4)), 1);
    EXPECT_EQ(l.Insert(2, NewRec(3)), 1);
    // A refused insert does not take ownership, so the record has to be freed here.
    Rec* late = NewRec(9);
    EXPECT_EQ(l.Insert(6, late), 0);
    free(late);
    EXPECT_EQ(Values(l), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(l.Length(), 4);
}

TEST(KJCommList, SeparateHandsTheValueBackRemoveFreesIt) {
    KJCommList l;
    Fill(l, {5});
    auto* r = static_cast<Rec*>(l.Separate(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->v, 5u);
    EXPECT_EQ(l.Length(), 0);
    EXPECT_EQ(l.Separate(0), nullptr);
    free(r);
    Fill(l, {1, 2, 3});
    l.Remove(1);
    l.Remove(3);
    EXPECT_EQ(Values(l), (std::vector<uint32_t>{1, 3}));
}

TEST(KJCommList, SwapsAtTheBoundsChangeNothing) {
    KJCommList l;
    Fill(l, {1, 2, 3});
    // The first record has none above it, the last has none below, equal indices are no move, and
    // index 3 lies past the end.
    l.SwapUp(0);
    l.SwapDown(2);
    l.Swap(1, 1);
    l.Swap(0, 3);
    EXPECT_EQ(Values(l), (std::vector<uint32_t>{1, 2, 3}));
    l.SwapUp(2);
    EXPECT_EQ(Values(l), (std::vector<uint32_t>{1, 3, 2}));
    l.SwapDown(0);
    EXPECT_EQ(Values(l), (std::vector<uint32_t>{3, 1, 2}));
    l.Swap(0, 2);
    EXPECT_EQ(Values(l), (std::vector<uint32_t>{2, 1, 3}));
    l.DeleteList();
    EXPECT_EQ(l.Length(), 0);
    EXPECT_EQ(l.Value(0), nullptr);
}

TEST(KJCommList, LengthIsSafeToReadWhileOthersChangeTheList) {
    KJCommList l;
    std::thread writer([&] {
        for (uint32_t i = 0; i < 2000; ++i) {
            l.Append(NewRec(i));
            if (i % 2 == 1) {
                l.Remove(0);
            }
        }
    });
    uint32_t seen = 0;
    for (int i = 0; i < 2000; ++i) {
        seen = std::max<uint32_t>(seen, l.Length());
    }
    writer.join();
    EXPECT_EQ(l.Length(), 1000);
    EXPECT_LE(seen, 1000u);
}

// The worker replaces the record of one issue over and over while the dispatcher changes it:
// each change reaches a live record (the sanitizers see a freed one) and none is lost.
TEST(KJCommList, FindAndChangeNeverReachesARemovedRecord) {
    KJCommList l;
    Fill(l, {1, 2});
    std::atomic<bool> done{false};
    std::thread worker([&] {
        while (!done.load()) {
            l.WithLock([](KJCommList::Locked& list) {
                // Find and Separate share one lock, so the index cannot go stale between them; the
                // value is copied to the new record before the old one is freed.
                uint16_t at = list.Find(list.FindIf<Rec>([](const Rec& r) { return r.v >= 2; }));
                auto* old = static_cast<Rec*>(list.Separate(at));
                list.Append(NewRec(old->v));
                free(old);
            });
        }
    });
    uint32_t changed = 0;
    for (int i = 0; i < 2000; ++i) {
        // The callback returns 1 because the value starts at 2 and becomes 3 or more; a missed
        // match would give the fallback 0 and lower the sum.
        changed += l.FindAndChange<Rec>([](const Rec& r) { return r.v >= 2; }, 0u,
                                        [](Rec& r) { return ++r.v > 2 ? 1u : 0u; });
    }
    done.store(true);
    worker.join();
    EXPECT_EQ(changed, 2000u);
    // 2 plus 2000 increments is 2002, and the re-appended record stays behind record 1.
    EXPECT_EQ(Values(l), (std::vector<uint32_t>{1, 2002}));
}

TEST(KJCommList, AStepUnderTheLockIsSeenWholeOrNotAtAll) {
    KJCommList l;
    std::thread writer([&] {
        for (uint32_t round = 1; round <= 500; ++round) {
            l.WithLock([round](KJCommList::Locked& list) {
                list.DeleteList();
                for (uint32_t v = 0; v < 5; ++v) {
                    list.Append(NewRec(round));
                }
            });
        }
    });
    for (int i = 0; i < 2000; ++i) {
        l.WithLock([](KJCommList::Locked& list) {
            const uint16_t n = list.Length();
            // Length 0 is seen before the first round; 1 to 4 would mean a round was seen half
            // built. The assertion leaves the lambda, not the whole test.
            ASSERT_TRUE(n == 0 || n == 5) << n;
            for (uint16_t k = 1; k < n; ++k) {
                EXPECT_EQ(static_cast<Rec*>(list.Value(k))->v, static_cast<Rec*>(list.Value(0))->v);
            }
        });
    }
    writer.join();
    EXPECT_EQ(Values(l), (std::vector<uint32_t>(5, 500)));
    // No record holds 7, so the fallback -1 comes back and the change is not applied.
    EXPECT_EQ(
        l.FindAndChange<Rec>([](const Rec& r) { return r.v == 7; }, -1, [](Rec&) { return 1; }),
        -1);
}

TEST(KJNode, ConstructionAndFocusMoves) {
    KJNode root(1, u"root", nullptr, 7);
    EXPECT_EQ(std::u16string(root.GetText()), u"root");
    EXPECT_EQ(root.GetType(), 0);
    EXPECT_EQ(root.IsExpand(), 1);
    EXPECT_EQ(root.GetNodeID(), -1);
    EXPECT_EQ(root.GetCurrentNode(), nullptr);
    EXPECT_EQ(root.FocusForward(), 0);
    EXPECT_EQ(root.FocusNext(), 0);
    auto* a = new KJNode(10, nullptr, nullptr, 1);
    auto* b = new KJNode(11, u"b", nullptr, 1);
    root.Add(a);
    root.Add(b);
    EXPECT_EQ(a->GetType(), 1);
    EXPECT_EQ(root.FocusNext(), 1);
    EXPECT_EQ(root.GetCurrentNode(), a);
    EXPECT_EQ(root.FocusNext(), 1);
    EXPECT_EQ(root.FocusNext(), 0);
    EXPECT_EQ(root.GetCurrentNodeIndex(), 1);
    // Index 2 is out of range and the focus stays on child 1. SetCurrent(0) also returns 2 but
    // does move it, so the result does not tell the cases apart.
    EXPECT_EQ(root.SetCurrent(2), 2);
    EXPECT_EQ(root.GetCurrentNodeIndex(), 1);
    EXPECT_EQ(root.SetCurrent(0), 2);
    // FocusForward steps towards the start: from child 0 it clears the focus to -1, and with no
    // focus it returns 0.
    EXPECT_EQ(root.FocusForward(), 1);
    EXPECT_EQ(root.GetCurrentNodeIndex(), -1);
    EXPECT_EQ(root.FocusForward(), 0);
}

TEST(KJNode, RemoveUnlinksWithoutDeleting) {
    KJNode root(1, nullptr, nullptr, 0);
    auto* a = new KJNode(10, nullptr, nullptr, 0);
    auto* b = new KJNode(11, nullptr, nullptr, 0);
    root.Add(a);
    root.Add(b);
    EXPECT_EQ(root.Remove(a), 1);
    EXPECT_EQ(root.Remove(a), 0);
    EXPECT_EQ(root.GetChildsAmount(), 1u);
    root.Remove(99u);
    EXPECT_EQ(root.GetChildsAmount(), 1u);
    root.Remove(11u);
    EXPECT_EQ(root.GetChildsAmount(), 0u);
    // Removed children no longer belong to root, so the test deletes them.
    delete a;
    delete b;
}

TEST(KJNode, DeletingANodeFreesItsWholeSubtree) {
    // Leaks here would fail the sanitizer build.
    auto* root = new KJNode(1, u"r", nullptr, 0);
    auto* child = new KJNode(2, u"c", nullptr, 0);
    child->Add(new KJNode(3, u"g1", nullptr, 0));
    child->Add(new KJNode(4, u"g2", nullptr, 0));
    root->Add(child);
    root->Add(new KJNode(5, nullptr, nullptr, 0));
    EXPECT_EQ(child->GetChildsAmount(), 2u);
    delete root;
}
