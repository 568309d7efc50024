// links: NuvraCore
#include <benchmark/benchmark.h>

#include <algorithm>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/Matrix.h"

namespace {

using nuvra::core::Matrix;
using nuvra::core::Vector;

// The same matrix goes into all four benchmarks, so each pair of timings differs only in how the
// product is computed.
const Matrix transformation = nuvra::core::getTransformationMatrix(Vector(1, 2, 3), Vector(10, 20, 30));

// The baseline: the same products written as plain loops over column-major arrays.
void multiplyArrays(const float* left, const float* right, float* result) {
    // Element (row, column) lies at column * 4 + row: row 1 of column 3 is at index 13. The result
    // must not overlap either input, since later sums still read elements that earlier writes
    // would have replaced.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += left[k * 4 + row] * right[column * 4 + k];
            }
            result[column * 4 + row] = sum;
        }
    }
}

void transformArray(const float* matrix, const float* vector, float* result) {
    for (int row = 0; row < 4; ++row) {
        float sum = 0;
        for (int column = 0; column < 4; ++column) {
            sum += matrix[column * 4 + row] * vector[column];
        }
        result[row] = sum;
    }
}

void BM_MatrixTimesVector(benchmark::State& state) {
    Vector point(0.5f, -1, 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(transformation);
        // The product becomes the next pass's operand, so each multiplication has to wait for the
        // one before it.
        point = transformation * point;
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_MatrixTimesVector);

void BM_ArrayTimesVector(benchmark::State& state) {
    // With a fourth component of 1, the matrix's last column, elements 12 to 14, is added whole to
    // the point.
    float point[4] = {0.5f, -1, 2, 1};
    float result[4];
    for (auto _ : state) {
        benchmark::DoNotOptimize(transformation);
        transformArray(transformation.getData(), point, result);
        // transformArray reads the whole vector for every row, so it writes elsewhere and the copy
        // back closes the chain. Written in place, row 1 would already read the new x.
        std::copy(result, result + 4, point);
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_ArrayTimesVector);

void BM_MatrixTimesMatrix(benchmark::State& state) {
    Matrix accumulated;
    for (auto _ : state) {
        benchmark::DoNotOptimize(transformation);
        accumulated = accumulated * transformation;
        benchmark::DoNotOptimize(accumulated);
    }
}
BENCHMARK(BM_MatrixTimesMatrix);

void BM_ArrayTimesArray(benchmark::State& state) {
    const Matrix identity;
    float accumulated[16];
    // Start from a default Matrix, as BM_MatrixTimesMatrix does.
    std::copy(identity.getData(), identity.getData() + 16, accumulated);
    float result[16];
    for (auto _ : state) {
        benchmark::DoNotOptimize(transformation);
        multiplyArrays(accumulated, transformation.getData(), result);
        std::copy(result, result + 16, accumulated);
        benchmark::DoNotOptimize(accumulated);
    }
}
BENCHMARK(BM_ArrayTimesArray);

}  // namespace
