#pragma once
// The printer every report goes to: one for the whole program, as the user
// chose it in the print dialogs. Created on first use with the system's
// default printer.

class QPrinter;

QPrinter& Printer();

// A printer whose document could not start stays "active" and refuses every
// later change, so nothing could be printed again. This puts a fresh printer
// in its place with the user's choices: printer, output file and format,
// page layout, copies, colour and duplex. References to the old printer are
// no longer valid afterwards.
void RenewPrinter();
