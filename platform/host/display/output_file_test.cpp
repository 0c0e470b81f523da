#include "platform/host/display/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "platform/testing/line_test_peer.h"
#include "platform/testing/scratch_dir.h"

namespace pc::host {
namespace {

using OutputFile = testing::ScratchDir;

TEST_F(OutputFile, AFileIsWrittenWholeAndAFifoWithoutReaderGivesUpInTime) {
  EXPECT_TRUE(WriteOutputFile("screen.txt", "Zeile\n"));
  EXPECT_EQ(Get("screen.txt"), "Zeile\n");
  EXPECT_FALSE(WriteOutputFile("no-dir/screen.txt", "x"));

  ASSERT_EQ(mkfifo("screen.fifo", 0600), 0);
  EXPECT_FALSE(WriteOutputFile("screen.fifo", "x", 50));  // nobody reads: no hang

  // A reader that comes late and reads slowly gets every byte of a file larger than a pipe.
  const std::string big(300000, 'p');
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int fd = ::open("screen.fifo", O_RDONLY | O_CLOEXEC);
    got = pc::testing::ReadFromFd(fd, big.size());
    close(fd);
  });
  EXPECT_TRUE(WriteOutputFile("screen.fifo", big));
  reader.join();
  EXPECT_EQ(got.size(), big.size());
}

}  // namespace
}  // namespace pc::host
