#pragma once

#include <string>
#include <thread>

// The test binary's own stat, access and open: for paths under a chosen folder they wait until
// released, as calls into a stalled network mount or a hung disk do, and note which thread made
// them. Every other path goes straight to the C library.
namespace kestrin::test::stalled {

void hold(const std::string& folder);
void release();
// Whether a thread other than the probe's asked for a held path: the given thread, here the main one.
bool askedFrom(std::thread::id thread);
int callsHeld();

}  // namespace kestrin::test::stalled
