#pragma once
// The printer every report goes to: one for the whole program, as the user
// chose it in the print dialogs. Created on first use with the system's
// default printer.

class QPrinter;

QPrinter& Printer();
