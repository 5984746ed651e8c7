#pragma once
// The computer as the support report describes it, one display text per
// fact: the operating system, 32- or 64-bit, memory, the volume the program
// runs from and the firmware.
//
// Every fact comes from the system's own files below one root folder: "/"
// for this system, or a fixture tree laid out like a system's root:
//   proc/meminfo                               memory
//   sys/class/dmi/id/bios_version, bios_date   the firmware
//   etc/os-release (else usr/lib/os-release)   the system's name, as QSysInfo reads it
//   proc/sys/kernel/ostype, osrelease, arch    the kernel, as uname answers
//   proc/self/mountinfo                        the volumes, as QStorageInfo reads them
//   sys/class/block/<device>/removable         removable media
//   proc/self/environ                          a remote display (XRDP_SESSION, DISPLAY)
// At the system's own root, a fact whose file cannot be read is asked of
// uname or QSysInfo, and the volumes of QStorageInfo. The one fact that no
// file holds, a volume's size and free space (statvfs), a fixture tree gives
// in its file "statvfs": a line per mount point, the mount point followed by
// its total and its available bytes, separated by blanks.
//
// Every function answers even when the system refuses: "Error" for a system
// that cannot be named, "unknown" for its type, -1 for a size that cannot
// be read, empty parts for the firmware.

#include <QString>
#include <cstdint>

// The root the facts are read below; "/" unless a test points it at a
// fixture tree (an empty root restores "/").
void SetSystemRoot(const QString& root);
QString SystemRoot();

// The system's name and its kernel: "Debian GNU/Linux 12 (bookworm), Linux
// 6.1.0-18-amd64". (Named after the Windows version text it stands for.)
QString WindowsVersionText();

// "64-bit Operating System" or "32-bit Operating System" by the kernel's
// machine type (whatever the program's own build is); "unknown" when the
// machine type cannot be read.
QString SystemTypeText();

// The physical memory in bytes, total and available; -1 when unknown.
int64_t TotalRam();
int64_t AvailableRam();

// Bytes divided by 1024 while above 1024, rounded (halves to even) with ","
// separators and the unit: "1,024", "1 KB", "2 MB", "2 GB"; TB at most.
QString ByteSizeText(int64_t bytes);
// Whole megabytes with "," separators and " MB".
QString MegabytesText(int64_t bytes);

// Size and free space of the volume holding Path; -1 when it is not ready
// or cannot be found.
int64_t DriveTotalBytes(const QString& path);
int64_t DriveFreeBytes(const QString& path);

// What the volume holding Path is: "Remote/Network Drive" when it cannot be
// found, is a network file system or the program shows on a remote display;
// "USB or other removable device"; "DVD or CD Drive"; else "Local hard drive
// or other fixed medium".
QString DriveTypeText(const QString& path);

// The firmware's version and date: Version + ", " + Date, each part empty
// when it cannot be read.
QString BiosText();
