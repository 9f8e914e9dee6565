#include "platform/prefs/PrefsMirror.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using prefs::PrefsStore;
using prefs_test::FakeClock;
using prefs_test::LogCapture;
using prefs_test::ReadBack;
using prefs_test::TempDir;

// Copies that the test confirms or fails by hand, as the browser would report them later.
struct HandMirror : prefs::PrefsMirror {
  std::vector<std::uint64_t> asked;  // every Copy, in order
  std::vector<std::int32_t> scoreOnDisk;  // "totalscore" in the folder when each copy was asked for
  std::vector<Done> done;
  std::filesystem::path folder;

  void Copy(std::uint64_t sequence) override {
    asked.push_back(sequence);
    scoreOnDisk.push_back(ReadBack(folder).GetInt("totalscore"));
  }
  std::vector<Done> TakeDone() override { return std::exchange(done, {}); }
  void Confirm(std::uint64_t sequence) { done.push_back({sequence, true, {}}); }
  void Fail(std::uint64_t sequence, std::string why) { done.push_back({sequence, false, std::move(why)}); }
};

struct MirroredStore {
  TempDir dir;
  LogCapture log;
  FakeClock clock;
  HandMirror mirror;
  PrefsStore store;

  MirroredStore() : store(Open(*this)) {}
  static PrefsStore Open(MirroredStore& self) {
    self.mirror.folder = self.dir.path();
    prefs::PrefsOptions options;
    options.log = self.log.fn();
    options.clock = self.clock.fn();
    options.mirror = &self.mirror;
    return PrefsStore::Open(self.dir.path(), std::move(options));
  }
};

TEST(PrefsMirror, AWriteIsSavedOnlyOnceItsCopyIsConfirmed) {
  MirroredStore s;
  s.store.SetInt("totalscore", 1500);
  EXPECT_FALSE(s.store.Flush());  // landed in the folder, but not yet copied
  ASSERT_EQ(s.mirror.asked, (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(s.mirror.scoreOnDisk[0], 1500);  // the copy is asked for after the file is in place
  EXPECT_TRUE(s.store.dirty());
  EXPECT_FALSE(s.store.LastSaveFailed());
  EXPECT_EQ(s.store.generation(), 0u);

  s.mirror.Confirm(1);
  EXPECT_TRUE(s.store.WaitForWrite());
  EXPECT_FALSE(s.store.dirty());
  EXPECT_EQ(s.store.generation(), 1u);
  EXPECT_TRUE(s.log.lines.empty()) << s.log.All();

  s.store.SetInt("totalscore", 3000);
  EXPECT_FALSE(s.store.Close()) << "a copy still on its way is not saved";
}

TEST(PrefsMirror, AFailedCopyIsAFailedSaveLoggedOnceAndRetried) {
  MirroredStore s;
  s.store.SetInt("totalscore", 1);
  s.store.Flush();
  s.store.SetInt("totalscore", 2);
  s.store.Flush();
  ASSERT_EQ(s.mirror.asked, (std::vector<std::uint64_t>{1, 2}));

  // The older copy fails while the newer one, which holds everything it did, is on its way.
  s.mirror.Fail(1, "QuotaExceededError");
  s.store.WaitForWrite();
  EXPECT_TRUE(s.store.LastSaveFailed());
  s.mirror.Fail(2, "QuotaExceededError");
  s.store.WaitForWrite();
  EXPECT_TRUE(s.store.dirty());
  ASSERT_EQ(s.log.lines.size(), 1u) << s.log.All();
  EXPECT_TRUE(s.log.Contains("could not save " + (s.dir / "prefs.txt").string() + ": QuotaExceededError"))
      << s.log.All();

  s.clock.now = 1.5;  // the retry comes at the store's own pace
  s.store.OnFrameEnd();
  s.store.WaitForWrite();
  ASSERT_EQ(s.mirror.asked.size(), 3u);
  EXPECT_EQ(s.mirror.scoreOnDisk[2], 2);
  s.mirror.Confirm(s.mirror.asked[2]);
  EXPECT_TRUE(s.store.WaitForWrite());
  EXPECT_FALSE(s.store.LastSaveFailed());
  EXPECT_TRUE(s.log.Contains("again after the earlier failure")) << s.log.All();
  EXPECT_TRUE(s.store.Close());
}

}  // namespace
