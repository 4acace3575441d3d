// Values held once for every holder of an equal value.

#include "engine/core/interned.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Interned;

struct Look {
  float size = 1.0f;
  int kind = 0;
  bool operator==(const Look& other) const { return engine::FloatBits(size) == engine::FloatBits(other.size) && kind == other.kind; }
  size_t Hash() const { return engine::HashCombine(engine::FloatBits(size), static_cast<size_t>(kind)); }
};

TEST(Interned, EqualValuesShareOneRecordThatGoesWithItsLastHolder) {
  const size_t before = Interned<Look>::DistinctValues();
  {
    Interned<Look> a(Look{2.0f, 1});
    Interned<Look> b(Look{2.0f, 1});
    Interned<Look> copy = a;
    EXPECT_EQ(&*a, &*b);
    EXPECT_EQ(&*a, &*copy);
    EXPECT_EQ(Interned<Look>::DistinctValues(), before + 1);

    // A change on one holder leaves the others as they were.
    b.Edit([](Look& look) { look.kind = 2; });
    EXPECT_EQ(b->kind, 2);
    EXPECT_EQ(a->kind, 1);
    EXPECT_EQ(copy->kind, 1);
    EXPECT_EQ(Interned<Look>::DistinctValues(), before + 2);

    // The default value needs no record.
    Interned<Look> plain;
    plain.Set(Look{});
    EXPECT_EQ(plain->size, 1.0f);
    EXPECT_EQ(Interned<Look>::DistinctValues(), before + 2);

    a = Interned<Look>();
    copy = b;
    EXPECT_EQ(Interned<Look>::DistinctValues(), before + 1);  // {2, 1} went with its last holder
  }
  EXPECT_EQ(Interned<Look>::DistinctValues(), before);
}

// A sole holder's record takes the new value in place, and joins another's when that holds it.
TEST(Interned, ASoleHolderChangesItsRecordOrJoinsAnEqualOne) {
  const size_t before = Interned<Look>::DistinctValues();
  {
    Interned<Look> other(Look{3.0f, 1});
    Interned<Look> own(Look{3.0f, 2});
    own.Edit([](Look& look) { look.kind = 4; });
    EXPECT_EQ(own->kind, 4);
    EXPECT_EQ(Interned<Look>::DistinctValues(), before + 2);
    EXPECT_EQ(&*Interned<Look>(Look{3.0f, 4}), &*own) << "found under its new value";
    EXPECT_EQ(Interned<Look>(Look{3.0f, 2})->kind, 2) << "its old value is a record of its own again";

    own.Edit([](Look& look) { look.kind = 1; });
    EXPECT_EQ(&*own, &*other);
    EXPECT_EQ(Interned<Look>::DistinctValues(), before + 1);
    other.Set(Look{});
    own.Set(Look{});
    EXPECT_EQ(own->size, 1.0f);
    EXPECT_EQ(Interned<Look>::DistinctValues(), before);
  }
  EXPECT_EQ(Interned<Look>::DistinctValues(), before);
}

TEST(Interned, ANotANumberValueFindsItselfAndGoes) {
  const size_t before = Interned<Look>::DistinctValues();
  {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Interned<Look> a(Look{nan, 0});
    Interned<Look> b(Look{nan, 0});
    EXPECT_EQ(&*a, &*b);
    EXPECT_TRUE(std::isnan(a->size));
  }
  EXPECT_EQ(Interned<Look>::DistinctValues(), before);
}

}  // namespace
