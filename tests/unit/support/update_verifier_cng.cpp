/*
 * Hands the program's own CNG verifier to the update tests.
 */
#include "support/update_verifier.hpp"
#include "update/crypto.hpp"

namespace test_support {

cadre::update::Verifier update_verifier() { return cadre::win32::cng_verifier(); }

}  // namespace test_support
