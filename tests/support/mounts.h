// Tests that mount file systems (a small tmpfs for a full disk, a read-only
// bind mount) do it in a child process with a mount namespace of its own, so
// that the host never sees the mounts.
#pragma once
#include <functional>

namespace lv::test {

// The child's exit status: `body`'s result, kNoMounts when mounts are not
// allowed here.
inline constexpr int kNoMounts = 77;
int in_own_mount_namespace(const std::function<int()>& body);

}  // namespace lv::test
