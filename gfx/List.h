// List: a doubly linked list of borrowed pointers, filled at its head.
#pragma once

struct ListNode {
    void* data;      // borrowed: the list never frees its elements
    ListNode* prev;  // towards the head; null at the head
    ListNode* next;  // towards the tail; null at the tail
};

class List {
public:
    List();
    ~List();
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    void pushFront(void* element);
    // Removes the node nearest the head that holds this very pointer; nothing when none does.
    void remove(void* element);
    // Element index steps from the head; past the end gives the tail's, negative or empty null.
    void* at(int index) const;
    void clear();

    ListNode* head;
    ListNode* tail;
    int count;
};
