// The command line's threads under a smaller affinity mask, as under taskset: by default
// one per CPU it may use, or --threads. They are counted while the render runs, each time
// it writes its progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <streambuf>

#include "batch_fixture.h"
#include "support/affinity_mask.h"

namespace {

// Drops what is written and keeps the most threads the process had at any write.
class CThreadCountingBuf : public std::streambuf {
 public:
  int m_nMost = 0;

 protected:
  int_type overflow(int_type c) override {
    Count();
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    Count();
    return n;
  }

 private:
  void Count() { m_nMost = std::max(m_nMost, ProcessThreads()); }
};

TEST_F(BatchRender, TheRenderStartsAThreadPerUsableCpuOrThoseAsked) {
  const struct {
    int nCpus;
    const char* threads;  // --threads, or none
    int nExpected;        // threads computing, this one among them
  } cases[] = {{1, nullptr, 1}, {2, nullptr, 2}, {2, "3", 3}, {1, "2", 2}};
  // One render first: a runtime's threads of its own (ThreadSanitizer's, say) start with
  // the first threads of the process and are there before the counting begins.
  {
    std::ostringstream out, progress;
    ASSERT_EQ(RunBatchRender({"--render", P("m.plv"), "--size", "64x48", "--output",
                              P("warm.bmp"), "--threads", "2"},
                             out, progress, true),
              0);
  }
  for (const auto& c : cases) {
    CAffinityMask mask(c.nCpus);
    if (!mask.Held()) continue;  // a machine with fewer CPUs
    std::vector<std::string> args = {"--render", P("m.plv"), "--size", "64x48",
                                     "--output", P("out.bmp")};
    if (c.threads) args.insert(args.end(), {"--threads", c.threads});
    CThreadCountingBuf buf;
    std::ostream progress(&buf);
    std::ostringstream out;
    const int nBefore = ProcessThreads();
    ASSERT_EQ(RunBatchRender(args, out, progress, true), 0);
    ASSERT_GT(buf.m_nMost, 0) << "no progress written";
    EXPECT_EQ(buf.m_nMost - nBefore + 1, c.nExpected)
        << c.nCpus << " CPUs, --threads " << (c.threads ? c.threads : "not given");
    EXPECT_EQ(ProcessThreads(), nBefore);  // all joined
  }
}

}  // namespace
