#pragma once
// Standard input, output and error that the program was started without.

namespace platform {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that nothing the program opens later (the X connection, Qt's own
// descriptors) takes its number and receives text meant for standard output
// or error. Standard output is opened for reading only: a log named "" then
// finds no standard output to write to. Call it before anything opens a
// descriptor.
void OpenClosedStandardDescriptors();

}  // namespace platform
