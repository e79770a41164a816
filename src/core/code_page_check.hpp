// The check of the KZCP setting that each mode makes before it shows anything: an unknown value
// is a fatal error, written wherever the mode's own errors go at that point.
#pragma once

namespace kz {

// Stops the run with the KZCP error when the setting names no known code page; debug_named,
// asked only then, says whether the mode's words name DEBUG, so that the error ends as every
// other one does (a look at every word, which a run with a good setting never pays for).
void check_code_page_setting(bool (*debug_named)());

}  // namespace kz
