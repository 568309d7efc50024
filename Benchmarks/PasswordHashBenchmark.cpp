// links: VeltraneSharedCore OpenSSL::Crypto
#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include "Veltrane/Shared/Core/PasswordHashing.h"

// The stretching as the programs run it: 64000 digests of a digest.
static void stretchPasswordHashWithoutExtra(benchmark::State& state) {
    nuvra::system::SHA256 hash("veltrane");
    for (auto _ : state) {
        benchmark::DoNotOptimize(veltrane::shared::core::stretchPasswordHash(hash, ""));
    }
}
BENCHMARK(stretchPasswordHashWithoutExtra)->Unit(benchmark::kMillisecond);

// The baseline: the same rounds straight on OpenSSL over a 32-byte buffer.
static void plainOpenSSLRounds(benchmark::State& state) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    for (auto _ : state) {
        SHA256(reinterpret_cast<const unsigned char*>("veltrane"), 8, digest);
        for (unsigned int round = 0; round < veltrane::shared::core::PASSWORD_STRETCH_COUNT; ++round) {
            SHA256(digest, sizeof digest, digest);
        }
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(plainOpenSSLRounds)->Unit(benchmark::kMillisecond);
