// List: a doubly linked list of borrowed pointers, filled at its head.
#include "gfx/List.h"

List::List() : head(nullptr), tail(nullptr), count(0) {}

List::~List() { clear(); }

void List::pushFront(void* element) {
    ListNode* node = new ListNode;
    node->data = element;
    node->prev = nullptr;
    node->next = head;
    // In an empty list the new node is the tail as well.
    if (head)
        head->prev = node;
    else
        tail = node;
    head = node;
    count++;
}

void List::remove(void* element) {
    ListNode* node = head;
    while (node && node->data != element) node = node->next;
    if (!node) return;
    // A node without a neighbour on one side moves that end of the list; removing the only node
    // takes both branches and leaves head and tail null.
    if (node->prev)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail = node->prev;
    delete node;
    count--;
}

void* List::at(int index) const {
    if (!head || index < 0) return nullptr;
    ListNode* node = head;
    // Stops at the tail: with three nodes, index 7 takes two steps, so loops must end by count,
    // not by null.
    for (int i = 0; i < index && node->next; i++) node = node->next;
    return node->data;
}

void List::clear() {
    ListNode* node = head;
    while (node) {
        // Read before the delete, which ends the node's life.
        ListNode* next = node->next;
        delete node;
        node = next;
    }
    head = nullptr;
    tail = nullptr;
    count = 0;
}
