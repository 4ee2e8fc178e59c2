#pragma once

#include "core/FileError.h"

// A file far larger than any the program writes: not read, so that an absurd file can't use
// up the memory.
class TFileTooLargeError : public TFileError
{
public:
    using TFileError::TFileError;
};
