// One include, compiled with a target's include roots: the check below expects it to compile when
// the header is one the target may see, and to fail for want of the header when it is not.
#include TA_PROBE_HEADER
