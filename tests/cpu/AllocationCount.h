#pragma once
// Counts the calls of operator new of this test program while a scope is open.
namespace cputest {

class CountAllocations {
 public:
  CountAllocations();
  ~CountAllocations();
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;
  long Count() const;
};

}  // namespace cputest
