/*
 * Checks text trimming and case folding, UUID generation, and a mutex that remembers an exception
 * thrown while it was held. The text and UUID helpers are plain calls, while the mutex hands out
 * guards wrapped in a Result, so a caller sees poisoning as an error before touching the value.
 */
#include "support/text.h"

#include "support/poisonable_mutex.h"
#include "support/uuid.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

namespace qm {
namespace {

TEST(Text, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_unicode("\u3000 \t写周报\u00a0\n"), "写周报");
  EXPECT_EQ(trim_unicode("\u2003a b\u2029"), "a b");
  EXPECT_EQ(trim_unicode("\u200b x"), "\u200b x");  // a zero-width space is not white space
  EXPECT_TRUE(is_blank_unicode(" \u3000\r\n"));
  // A byte that cannot be decoded counts as content, so it neither makes text blank nor gets
  // trimmed.
  EXPECT_FALSE(is_blank_unicode("\xff"));
  EXPECT_EQ(trim_unicode(" \xe4\xbd "), "\xe4\xbd");  // a cut-off sequence stays
}

TEST(Text, FoldsCase) {
  EXPECT_TRUE(equals_ascii_ignore_case("Pending", "pENDING"));
  // The ASCII helpers leave letters beyond ASCII alone, so É and é differ here although
  // unicode_lower and contains_ignore_case fold such letters.
  EXPECT_FALSE(equals_ascii_ignore_case("É", "é"));
  EXPECT_EQ(ascii_lower("ÉAb"), "Éab");
  EXPECT_EQ(unicode_lower("ÉÇÅ ΣΑΒ ДОМ Ա ＡＢ Ł"), "éçå σαβ дом ա ａｂ ł");
  EXPECT_TRUE(contains_ignore_case("Review ÜBER-Plan 周报", "über"));
  EXPECT_TRUE(contains_ignore_case("写周报", "周"));
  EXPECT_FALSE(contains_ignore_case("abc", "abd"));
}

TEST(Uuid, RandomVersion4LowerCase) {
  // The third group starts with the version digit 4, and the fourth with 8, 9, a or b, the variant
  // bits of RFC 4122.
  std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string id = new_uuid_v4();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_TRUE(std::regex_match(new_uuid_v4_simple(), std::regex("[0-9a-f]{32}")));
}

TEST(Uuid, DrawnInBulkKeepTheForm) {
  std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  UuidDraw draw(1000);
  // Past the count drawn, ids still come.
  for (int i = 0; i < 1010; ++i) {
    std::string id = draw.next();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1010u);
  // A draw of zero ids must still produce one on demand.
  UuidDraw none(0);
  EXPECT_TRUE(std::regex_match(none.next(), form));
}

TEST(PoisonableMutex, AnExceptionWhileHeldPoisonsIt) {
  PoisonableMutex<int> m(1, "db lock poisoned");
  {
    auto g = m.lock();
    ASSERT_TRUE(g.ok());
    **g = 2;
  }
  // The guard is destroyed while the exception unwinds, and that is what poisons the mutex. The
  // earlier block released its guard normally and left the mutex usable.
  try {
    auto g = m.lock();
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {
  }
  auto again = m.lock();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "db lock poisoned");
  // Two layers: the optional tells whether the lock was obtained, the Result inside whether the
  // mutex is poisoned. A poisoned mutex is therefore not reported as busy.
  auto tried = m.try_lock();
  ASSERT_TRUE(tried.has_value());
  ASSERT_FALSE(tried->ok());
  EXPECT_EQ(tried->error(), "db lock poisoned");
}

TEST(PoisonableMutex, TryLockGivesNothingWhileAnotherThreadHoldsIt) {
  PoisonableMutex<int> m(1);
  {
    auto held = m.lock();
    ASSERT_TRUE(held.ok());
    bool got = true;
    // The attempt runs on a second thread because the current one already holds the lock. Joining
    // before got is read makes the read free of a race.
    std::thread([&] { got = m.try_lock().has_value(); }).join();
    EXPECT_FALSE(got);
  }
  {
    auto tried = m.try_lock();
    // Three dereferences reach the value: through the optional, the Result and the guard.
    ASSERT_TRUE(tried.has_value() && tried->ok());
    ***tried = 3;
  }
  auto again = m.lock();
  EXPECT_EQ(**again, 3);
}

}  // namespace
}  // namespace qm
