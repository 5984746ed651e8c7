#pragma once
// A program or library cut short (a copy that stopped half-way, a damaged
// disk) still looks like one from its first bytes, and the system maps its
// parts from the file as its program headers say: a part that lies beyond
// the file's end is mapped all the same, and the first touch of it kills
// the program with SIGBUS. So the parts are checked against the file's
// size before it is loaded or run.

#include <QString>
#include <cstdint>

// Why the ELF file open on Descriptor, Size bytes long, is damaged: its
// header or program headers cut short, or a loaded part (PT_LOAD) reaching
// beyond its end. Empty when it is whole, and for a file that is no ELF file
// (a script), or of a kind the system will not load anyway.
QString ElfDamage(int descriptor, int64_t size);
