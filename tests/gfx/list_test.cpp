// Tests of List: head insertion order, removal and indexed access.
#include "gfx/List.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The elements from the head, checking that the prev links mirror the next links.
std::vector<void*> walk(const List& list) {
    std::vector<void*> forward;
    ListNode* last = nullptr;
    for (ListNode* node = list.head; node; node = node->next) {
        // last is still null at the first node, so this also checks that the head has no
        // predecessor.
        EXPECT_EQ(node->prev, last);
        forward.push_back(node->data);
        last = node;
    }
    // For an empty list the loop does not run, and these checks then demand a null tail and a
    // count of 0.
    EXPECT_EQ(list.tail, last);
    EXPECT_EQ(list.count, static_cast<int>(forward.size()));
    return forward;
}

// Only the addresses matter: the list is given pointers, and the tests tell elements apart by
// them.
int p, q, r;

TEST(PointerListTest, NewListIsEmpty) {
    List list;
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.at(0), nullptr);
    // Removing from an empty list must not take the count below 0.
    list.remove(&p);
    EXPECT_EQ(list.count, 0);
}

TEST(PointerListTest, PushFrontReversesTheOrder) {
    List list;
    list.pushFront(&p);
    EXPECT_EQ(list.head, list.tail);
    list.pushFront(&q);
    list.pushFront(&r);
    EXPECT_EQ(walk(list), (std::vector<void*>{&r, &q, &p}));
}

TEST(PointerListTest, AtCountsFromTheHeadAndStopsAtTheTail) {
    List list;
    list.pushFront(&p);
    list.pushFront(&q);
    list.pushFront(&r);
    EXPECT_EQ(list.at(0), &r);
    EXPECT_EQ(list.at(1), &q);
    EXPECT_EQ(list.at(2), &p);
    // An index past the end gives the last element, not null, so null cannot serve as an end mark
    // for a loop over at(). A negative index does give null.
    EXPECT_EQ(list.at(3), &p);
    EXPECT_EQ(list.at(5), &p);
    EXPECT_EQ(list.at(-1), nullptr);
}

TEST(PointerListTest, RemoveUnlinksTheNodeNearestTheHead) {
    List list;
    // From the head the list reads r, p, q, p. Removing p must take the second node and keep the
    // last, so q comes before p afterwards; taking the one near the tail would leave r, p, q.
    list.pushFront(&p);
    list.pushFront(&q);
    list.pushFront(&p);
    list.pushFront(&r);
    list.remove(&p);
    EXPECT_EQ(walk(list), (std::vector<void*>{&r, &q, &p}));
    list.remove(&r);  // the head
    EXPECT_EQ(walk(list), (std::vector<void*>{&q, &p}));
    list.remove(&p);  // the tail
    EXPECT_EQ(walk(list), (std::vector<void*>{&q}));
    list.remove(&r);  // not there
    EXPECT_EQ(walk(list), (std::vector<void*>{&q}));
}

TEST(PointerListTest, RemovingTheOnlyElementEmptiesTheList) {
    List list;
    list.pushFront(&p);
    list.remove(&p);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
    list.pushFront(nullptr);  // a null element is an element like any other
    EXPECT_EQ(list.count, 1);
    // Elements are matched by pointer value, so null finds the node that holds null.
    list.remove(nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST(PointerListTest, ClearFreesTheNodesAndTheListCanBeReused) {
    List list;
    // The same pointer is stored ten times, each time in a node of its own.
    for (int i = 0; i < 10; i++) list.pushFront(&p);
    list.clear();
    EXPECT_EQ(walk(list), std::vector<void*>{});
    // Pushing after clear() shows that no link to a freed node was left in head or tail.
    list.pushFront(&q);
    EXPECT_EQ(walk(list), (std::vector<void*>{&q}));
}

}  // namespace
