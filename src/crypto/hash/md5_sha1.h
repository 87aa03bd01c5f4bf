#pragma once

#include <cstddef>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/md5.h"
#include "crypto/hash/sha1.h"

namespace corvane {

// MD5 and SHA-1 of the same data, as TLS signed them before version 1.2.
class Md5Sha1State {
 public:
  static constexpr std::size_t kDigestSize = Md5State::kDigestSize + Sha1State::kDigestSize;

  void Update(ByteView data) {
    md5_.Update(data);
    sha1_.Update(data);
  }

  // The MD5 digest of all that was fed so far, and then its SHA-1 digest.
  Str Final() const {
    Str digest = md5_.Final();
    digest.Append(sha1_.Final());
    return digest;
  }

 private:
  Md5State md5_;
  Sha1State sha1_;
};

}  // namespace corvane
