/*
 * Checks payload conversion: an empty any gives no value, a matching type gives its value, and
 * another type throws InvalidCastError.
 */
#include "framework/Payload.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

namespace {

TEST(PayloadTest, ConvertsNoneValuesAndRejectsOtherTypes) {
    EXPECT_FALSE(Korvel::Events::PayloadAs<std::string>(std::any()).has_value());
    EXPECT_EQ(Korvel::Events::PayloadAs<float>(std::any(1.5f)), 1.5f);
    EXPECT_THROW(Korvel::Events::PayloadAs<std::string>(std::any(true)), Engine::InvalidCastError);
}

} // namespace
