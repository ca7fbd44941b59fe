#pragma once
// The platform's ECDSA P-256 check, as the update decision takes it: CNG on
// Windows (the program's own), OpenSSL's libcrypto on Linux.
#include "cadre/update/signature.hpp"

namespace test_support {

cadre::update::Verifier update_verifier();

}  // namespace test_support
