// The calls come back as they went in, across the blocks they are kept in, with one number for
// each name however often it is called, the places of the language reading where a call has
// one (and nothing where it has none, before or after), and names that stay put as calls are
// added.
#include "map/call_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

MapCall NumberedCall(size_t i) {
  MapCall c;
  c.target = "PROC" + std::to_string(i % 3);
  c.how = i % 2 ? MapCallKind::parenthesis : MapCallKind::doCall;
  c.caller = int(i % 5) - 1;
  c.file = int(i % 7);
  c.listingLine = long(i) + 1;
  c.sourceLine = long(i) * 2 + 1;
  return c;
}

TEST(MapCallList, EveryCallComesBackAsAddedAcrossBlocks) {
  for (size_t count :
       {size_t(0), size_t(1), size_t(8191), size_t(8192), size_t(8193), size_t(3 * 8192 + 5)}) {
    MapCallList list;
    for (size_t i = 0; i < count; ++i) list.push_back(NumberedCall(i));
    ASSERT_EQ(list.size(), count);
    size_t wrong = 0, i = 0;
    for (const MapCallView c : list) {
      const MapCall want = NumberedCall(i++);
      wrong += c.target != want.target || c.how != want.how || c.caller != want.caller ||
               c.file != want.file || c.listingLine != want.listingLine ||
               c.sourceLine != want.sourceLine || c.column != 0 || c.length != 0 ||
               !c.written.empty();
    }
    EXPECT_EQ(wrong, 0u) << count << " calls";
    EXPECT_EQ(i, count);
    // The empty name and the three targets, whatever the count of calls past three.
    if (count >= 3) {
      EXPECT_EQ(list.NameCount(), 4u);
    }
  }
}

TEST(MapCallList, OneNumberForEachName) {
  MapCallList list;
  for (const char* name : {"ALPHA", "BETA", "ALPHA", "alpha"}) {
    MapCall c;
    c.target = name;
    list.push_back(c);
  }
  EXPECT_EQ(list[0].targetId, list[2].targetId);
  EXPECT_NE(list[0].targetId, list[1].targetId);
  EXPECT_NE(list[0].targetId, list[3].targetId);  // as written: the readers fold case
  EXPECT_EQ(list.Name(list[3].targetId), "alpha");
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.NameCount(), 1u);
  EXPECT_EQ(list.Name(0), "");
}

TEST(MapCallList, PlacesKeptFromTheFirstCallThatHasOne) {
  MapCallList list;
  list.push_back(NumberedCall(0));
  MapCall placed = NumberedCall(1);
  placed.column = 12;
  placed.length = 5;
  placed.written = "Proc1";
  list.push_back(placed);
  list.push_back(NumberedCall(2));
  EXPECT_EQ(list[0].column, 0);
  EXPECT_EQ(list[0].written, "");
  EXPECT_EQ(list[1].column, 12);
  EXPECT_EQ(list[1].length, 5);
  EXPECT_EQ(list[1].written, "Proc1");
  EXPECT_EQ(list[1].target, "PROC1");
  EXPECT_EQ(list[2].column, 0);
  EXPECT_EQ(list[2].length, 0);
  EXPECT_EQ(list[2].written, "");
  const MapCall copy = list[1];  // a view converts to a call of its own
  EXPECT_EQ(copy.written, "Proc1");
  EXPECT_EQ(copy.listingLine, 2);
}

TEST(MapCallList, NamesStayPutAsCallsAreAdded) {
  MapCallList list;
  MapCall first;
  first.target = "FIRST";
  list.push_back(first);
  const std::string& name = list[0].target;
  for (size_t i = 0; i < 20000; ++i) {
    MapCall c;
    c.target = "NAME" + std::to_string(i);
    list.push_back(c);
  }
  EXPECT_EQ(&name, &list[0].target);
  EXPECT_EQ(name, "FIRST");
  const MapCallList copy = list;  // a copy's names are its own
  EXPECT_EQ(copy[0].target, "FIRST");
  EXPECT_NE(&copy[0].target, &name);
  EXPECT_EQ(copy[20000].target, "NAME19999");
}

}  // namespace
