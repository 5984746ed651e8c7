#pragma once
// The program's own failures whose message was written for the user: the
// application's exception handler shows them word for word in a plain box.

#include "platform/exceptions.h"

class EMyException : public Exception {
    using Exception::Exception;
};

// Raised only when the named file stream cannot create its file.
class EMyFileStreamError : public EMyException {
    using EMyException::EMyException;
};
