#pragma once
// The procfs tree of a plain machine for the snapshot's Linux services:
// 16 GB memory, 2 GB swap, the kernel tables a small share used.
#include "support/ProcTree.h"

class ProcFixture : public ProcTree {
 public:
  ProcFixture() {
    Write("meminfo",
          "MemTotal:       16384000 kB\n"
          "MemFree:         1024000 kB\n"
          "MemAvailable:    4096000 kB\n"
          "Buffers:          102400 kB\n"
          "SwapCached:            0 kB\n"
          "SwapTotal:       2097152 kB\n"
          "SwapFree:        1572864 kB\n"
          "HugePages_Total:       0\n");
    Write("sys/fs/file-nr", "3000\t0\t100000\n");
    Write("loadavg", "0.52 0.58 0.59 2/500 12345\n");
    Write("sys/kernel/threads-max", "10000\n");
    Write("sys/kernel/pid_max", "4194304\n");
  }
};
