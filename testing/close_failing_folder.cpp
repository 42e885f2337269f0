/*
 * Serves a one-file FUSE file system from a thread inside the test process. The constructor opens
 * the device, mounts it and starts Serve, which reads one request at a time and passes it to
 * Answer, which sends its result through Reply. The file lives in memory, shared between that
 * thread and the test under one mutex. Each open gets its own handle, a write marks that handle,
 * and the flush sent at close fails for marked handles. Teardown must unmount, then join, then
 * close the device.
 */
#include "testing/close_failing_folder.h"

#include <fcntl.h>
#include <linux/fuse.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace test_support {
namespace {

constexpr std::uint64_t kFileNode = 2;  // the root is FUSE_ROOT_ID (1)
constexpr std::uint32_t kMaxWrite = 128 * 1024;

fuse_attr Attributes(std::uint64_t node, std::uint64_t size) {
  fuse_attr a{};
  a.ino = node;
  a.size = size;
  // Rounded up to whole 512-byte blocks: 1 byte takes 1 block, 513 bytes take 2.
  a.blocks = (size + 511) / 512;
  a.mode = node == FUSE_ROOT_ID ? (S_IFDIR | 0755) : (S_IFREG | 0644);
  a.nlink = node == FUSE_ROOT_ID ? 2 : 1;
  a.uid = getuid();
  a.gid = getgid();
  a.blksize = 4096;
  return a;
}

}  // namespace

// base_ is declared before mount_point_, so it exists when the path is built from it. Each early
// return leaves mounted_ false and the reason in why_.
CloseFailingFolder::CloseFailingFolder() : mount_point_(base_ / "mnt") {
  if (mkdir(mount_point_.c_str(), 0700) != 0) {
    why_ = "cannot make the mount point";
    return;
  }
  // Close-on-exec keeps programs started by the test from inheriting the device and holding the
  // connection open.
  device_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (device_ < 0) {
    why_ = std::string("no /dev/fuse: ") + std::strerror(errno);
    return;
  }
  // The kernel reads rootmode as octal: 40000 is the file type bits of a directory.
  const std::string options = "fd=" + std::to_string(device_) +
                              ",rootmode=40000,user_id=" + std::to_string(getuid()) +
                              ",group_id=" + std::to_string(getgid());
  if (mount("scandesk-test", mount_point_.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    // The message is built before close, which could overwrite errno.
    why_ = std::string("cannot mount a FUSE file system: ") + std::strerror(errno);
    close(device_);
    // Marks the device as closed so the destructor does not close it again.
    device_ = -1;
    return;
  }
  mounted_ = true;
  // The kernel queues its FUSE_INIT request at mount time and it waits there until this thread
  // reads it.
  server_ = std::thread([this] { Serve(); });
}

CloseFailingFolder::~CloseFailingFolder() {
  // A detached mount goes away once nothing in it is in use, so files in the folder must be closed
  // first or the join below keeps waiting.
  if (mounted_) umount2(mount_point_.c_str(), MNT_DETACH);  // the server's read then ends
  if (server_.joinable()) server_.join();
  if (device_ >= 0) close(device_);
}

// The folder holds one file, so a second Put replaces the first one's name and bytes. The count of
// failed closes carries on.
std::string CloseFailingFolder::Put(const std::string& name, std::vector<std::uint8_t> bytes) {
  const std::lock_guard<std::mutex> lock(mutex_);
  name_ = name;
  bytes_ = std::move(bytes);
  return mount_point_ + "/" + name;
}

std::vector<std::uint8_t> CloseFailingFolder::Contents() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

int CloseFailingFolder::failed_closes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failed_closes_;
}

void CloseFailingFolder::Serve() {
  // The kernel refuses a read whose buffer cannot hold the largest write plus its headers, so this
  // must stay above kMaxWrite.
  std::vector<std::uint8_t> request(kMaxWrite + 64 * 1024);
  for (;;) {
    const ssize_t n = read(device_, request.data(), request.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT)) continue;  // ENOENT: interrupted
    // The cast keeps the comparison signed; otherwise -1 would turn into a huge unsigned number
    // and pass as a full request.
    if (n < static_cast<ssize_t>(sizeof(fuse_in_header))) return;  // unmounted (ENODEV) or broken
    if (!Answer(request.data(), static_cast<std::size_t>(n))) return;
  }
}

// Takes a positive errno and sends it negated, as the protocol wants. An error reply is the header
// alone.
void CloseFailingFolder::Reply(std::uint64_t unique, int error, const void* data, std::size_t size) {
  fuse_out_header header{};
  header.len = static_cast<std::uint32_t>(sizeof header + (error ? 0 : size));
  header.error = -error;
  header.unique = unique;
  // Header and data must go out in one call, because the kernel takes each write as one complete
  // reply.
  iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(data), error ? 0 : size}};
  (void)!writev(device_, parts, 2);
}

bool CloseFailingFolder::Answer(const std::uint8_t* request, std::size_t size) {
  fuse_in_header in;
  std::memcpy(&in, request, sizeof in);
  const std::uint8_t* body = request + sizeof in;
  const std::size_t body_size = size - sizeof in;
  // Copies no more than arrived and leaves the rest zero, so a shorter structure from another
  // protocol revision still reads sensibly.
  auto arg = [&](auto* out) {
    std::memset(out, 0, sizeof *out);
    std::memcpy(out, body, std::min(sizeof *out, body_size));
  };
  const std::lock_guard<std::mutex> lock(mutex_);
  switch (in.opcode) {
    case FUSE_INIT: {
      fuse_init_out out{};
      out.major = FUSE_KERNEL_VERSION;
      out.minor = FUSE_KERNEL_MINOR_VERSION;
      out.max_readahead = kMaxWrite;
      out.max_write = kMaxWrite;
      out.max_background = 1;
      out.congestion_threshold = 1;
      Reply(in.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_LOOKUP: {
      const std::string name(reinterpret_cast<const char*>(body),
                             strnlen(reinterpret_cast<const char*>(body), body_size));
      if (in.nodeid != FUSE_ROOT_ID || name != name_) {
        Reply(in.unique, ENOENT, nullptr, 0);
        return true;
      }
      fuse_entry_out out{};
      out.nodeid = kFileNode;
      out.attr = Attributes(kFileNode, bytes_.size());
      Reply(in.unique, 0, &out, sizeof out);  // nothing cached: every look asks again
      return true;
    }
    case FUSE_GETATTR:
    case FUSE_SETATTR: {
      // Only a size change is applied; other attribute changes are answered as done and dropped.
      // Truncating does not mark a handle as written.
      if (in.opcode == FUSE_SETATTR) {
        fuse_setattr_in set;
        arg(&set);
        if (set.valid & FATTR_SIZE) bytes_.resize(set.size);
      }
      fuse_attr_out out{};
      out.attr = Attributes(in.nodeid, in.nodeid == FUSE_ROOT_ID ? 0 : bytes_.size());
      Reply(in.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_OPEN: {
      fuse_open_out out{};
      out.fh = next_handle_++;
      out.open_flags = FOPEN_DIRECT_IO;  // every read and write comes here, none is cached
      Reply(in.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_READ: {
      fuse_read_in read_in;
      arg(&read_in);
      // Clamped to the file: with 10 bytes, a read of 4096 at offset 8 gives 2 bytes, and one at
      // offset 20 gives 0, the end of file.
      const std::size_t from = std::min<std::uint64_t>(read_in.offset, bytes_.size());
      const std::size_t count = std::min<std::size_t>(read_in.size, bytes_.size() - from);
      Reply(in.unique, 0, bytes_.data() + from, count);
      return true;
    }
    case FUSE_WRITE: {
      fuse_write_in write_in;
      arg(&write_in);
      const std::uint8_t* data = body + sizeof write_in;
      if (body_size < sizeof write_in + write_in.size) {
        Reply(in.unique, EINVAL, nullptr, 0);
        return true;
      }
      // A gap is filled with zeros: writing 3 bytes at offset 6 of a 4-byte file makes it 9 long,
      // with bytes 4 and 5 zero.
      if (bytes_.size() < write_in.offset + write_in.size) bytes_.resize(write_in.offset + write_in.size);
      std::memcpy(bytes_.data() + write_in.offset, data, write_in.size);
      written_handles_.push_back(write_in.fh);
      fuse_write_out out{};
      out.size = write_in.size;
      Reply(in.unique, 0, &out, sizeof out);
      return true;
    }
    case FUSE_FLUSH: {  // close(2) of a descriptor
      fuse_flush_in flush;
      arg(&flush);
      const bool wrote =
          std::find(written_handles_.begin(), written_handles_.end(), flush.fh) != written_handles_.end();
      // Counted before the reply, so the test sees the new count as soon as its close returns. The
      // written bytes stay in place.
      if (wrote) ++failed_closes_;
      Reply(in.unique, wrote ? EIO : 0, nullptr, 0);
      return true;
    }
    // The kernel does not pass a release error on to close, so the failure has to come from the
    // flush above.
    case FUSE_RELEASE:
    case FUSE_RELEASEDIR:
      Reply(in.unique, 0, nullptr, 0);
      return true;
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
      return true;  // no answer expected
    case FUSE_DESTROY:
      Reply(in.unique, 0, nullptr, 0);
      return false;
    // Creating a file ends up here too, so a test has to Put the file before it opens it.
    default:
      Reply(in.unique, ENOSYS, nullptr, 0);
      return true;
  }
}

}  // namespace test_support
