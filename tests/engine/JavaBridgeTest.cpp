#include "engine/platform/JavaBridge.h"

#include "engine/core/ProcessState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Engine::JavaBridge;
using Engine::JavaObject;
using Engine::JavaValue;
using testing::AllOf;
using testing::HasSubstr;

namespace {

const std::string kHelper = "com.plomert.downloadmanagement.DownloadManagerHelper";
const std::string kPlayer = "org.ostmere.engine.Player";
const JavaObject kActivity{"activity"};

class JavaBridgeTest : public testing::Test {
protected:
    void SetUp() override { Engine::ProcessState::Reset(); }
    // The helper's handlers hold a pointer to this fixture, so they must be gone before it is
    // destroyed.
    void TearDown() override { Engine::ProcessState::Reset(); }

    // A download helper that records its calls and answers from a small table.
    void RegisterHelper() {
        // Only Init and FileDirectory write to _calls; the other three just return a fixed answer,
        // one for each further Java type.
        JavaBridge::RegisterClass(
            kHelper,
            {
                {"Init",
                 [this](const std::vector<JavaValue>& aArgs) {
                     _calls.push_back({"Init", aArgs});
                     return JavaValue{};
                 }},
                {"FileDirectory",
                 [this](const std::vector<JavaValue>& aArgs) {
                     _calls.push_back({"FileDirectory", aArgs});
                     return JavaValue("/data/" + std::get<std::string>(aArgs.at(0)));
                 }},
                {"StartManagedDownload",
                 [](const std::vector<JavaValue>&) { return JavaValue(std::int64_t{42}); }},
                {"GetDownloadProgress",
                 [](const std::vector<JavaValue>&) { return JavaValue(0.5); }},
                {"IsConnectedToWifi",
                 [](const std::vector<JavaValue>&) { return JavaValue(true); }},
            });
    }

    struct Call {
        std::string Method;
        std::vector<JavaValue> Args;
    };
    std::vector<Call> _calls;
};

TEST_F(JavaBridgeTest, StaticCallsReachTheMethodWithTheirArgumentsAndAnswer) {
    RegisterHelper();

    EXPECT_EQ(JavaBridge::CallStatic(kHelper, "Init", {kActivity}), JavaValue{});
    // The string literal has to arrive as a String, although a pointer would also convert to a
    // bool; the recorded arguments below confirm it.
    EXPECT_EQ(JavaBridge::CallStatic<std::string>(kHelper, "FileDirectory", {"videos", kActivity}),
              "/data/videos");
    EXPECT_EQ(
        JavaBridge::CallStatic<std::int64_t>(kHelper, "StartManagedDownload",
                                             {"https://x/a.mp4", "file:///a", "a", kActivity}),
        42);
    EXPECT_EQ(JavaBridge::CallStatic<double>(kHelper, "GetDownloadProgress",
                                             {std::int64_t{42}, kActivity}),
              0.5);
    EXPECT_TRUE(JavaBridge::CallStatic<bool>(kHelper, "IsConnectedToWifi", {kActivity}));

    // Five calls were made, but only two of the methods record theirs.
    ASSERT_EQ(_calls.size(), 2u);
    EXPECT_EQ(_calls[0].Method, "Init");
    EXPECT_EQ(_calls[0].Args, std::vector<JavaValue>{kActivity});
    EXPECT_EQ(_calls[1].Args, (std::vector<JavaValue>{std::string("videos"), kActivity}));
}

TEST_F(JavaBridgeTest, ValuesKeepTheirJavaType) {
    struct Row {
        JavaValue Value;
        const char* TypeName;
    };
    // One row for each kind of value, among them the pairs that are easily mixed up: int with
    // long, float with double.
    const Row rows[] = {
        {JavaValue{}, "void"},      {true, "boolean"},     {std::int32_t{7}, "int"},
        {std::int64_t{-1}, "long"}, {1.5f, "float"},       {0.25, "double"},
        {"text literal", "String"}, {kActivity, "Object"},
    };
    // Hands its first argument straight back, so a change of type could only happen on the way in
    // or out of the bridge.
    JavaBridge::RegisterClass(
        "Echo", {{"Echo", [](const std::vector<JavaValue>& aArgs) { return aArgs.at(0); }}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.TypeName);
        JavaValue answer = JavaBridge::CallStatic("Echo", "Echo", {row.Value});
        EXPECT_EQ(answer, row.Value);
        EXPECT_STREQ(Engine::JavaTypeName(answer), row.TypeName);
    }
}

TEST_F(JavaBridgeTest, CallsToWhatIsNotRegisteredFailNamingIt) {
    RegisterHelper();

    try {
        JavaBridge::CallStatic("com.example.Missing", "Init");
        // Reached only if the call did not throw. A try block is used because the message is
        // checked too, not just the type.
        FAIL() << "expected MissingObjectError";
    } catch (const Engine::MissingObjectError& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"com.example.Missing\""));
    }
    try {
        JavaBridge::CallStatic(kHelper, "Start", {kActivity});
        FAIL() << "expected MissingObjectError";
    } catch (const Engine::MissingObjectError& error) {
        // The message has to name the class and the method asked for, and also a method that does
        // exist, so a mistyped name is easy to put right.
        EXPECT_THAT(error.what(), AllOf(HasSubstr(kHelper), HasSubstr("\"Start\""),
                                        HasSubstr("StartManagedDownload")));
    }
    // Here the class is known and the field is not; in the next check the class itself is missing.
    EXPECT_THROW(JavaBridge::GetStaticField(kHelper, "currentActivity"),
                 Engine::MissingObjectError);
    EXPECT_THROW(JavaBridge::SetStaticField("com.example.Missing", "field", true),
                 Engine::MissingObjectError);
}

TEST_F(JavaBridgeTest, AnswerOfAnotherTypeIsAnInvalidCast) {
    RegisterHelper();

    try {
        // The helper answers with the double 0.5, which must not be turned into a long. The
        // message names the method and both types.
        JavaBridge::CallStatic<std::int64_t>(kHelper, "GetDownloadProgress", {std::int64_t{1}});
        FAIL() << "expected InvalidCastError";
    } catch (const Engine::InvalidCastError& error) {
        EXPECT_THAT(error.what(), AllOf(HasSubstr("GetDownloadProgress"), HasSubstr("double"),
                                        HasSubstr("long")));
    }
}

TEST_F(JavaBridgeTest, StaticFieldsReadWhatWasLastSet) {
    JavaBridge::RegisterClass(kPlayer, {}, {{"currentActivity", kActivity}});
    EXPECT_EQ(JavaBridge::GetStaticField<JavaObject>(kPlayer, "currentActivity"), kActivity);

    // Replaces the value given at registration; the typed read below still insists on the type now
    // stored.
    JavaBridge::SetStaticField(kPlayer, "currentActivity", JavaObject{"second activity"});

    EXPECT_EQ(JavaBridge::GetStaticField<JavaObject>(kPlayer, "currentActivity").Name,
              "second activity");
    EXPECT_THROW(JavaBridge::GetStaticField<std::string>(kPlayer, "currentActivity"),
                 Engine::InvalidCastError);
}

TEST_F(JavaBridgeTest, ClassIsRegisteredOnceUntilUnregistered) {
    RegisterHelper();
    EXPECT_TRUE(JavaBridge::HasClass(kHelper));
    // Registering twice is refused, so existing handlers are not silently replaced.
    EXPECT_THROW(RegisterHelper(), Engine::ArgumentError);

    JavaBridge::UnregisterClass(kHelper);
    EXPECT_FALSE(JavaBridge::HasClass(kHelper));
    EXPECT_THROW(JavaBridge::CallStatic(kHelper, "Init"), Engine::MissingObjectError);
    // Unregistering a class that is already gone does nothing.
    JavaBridge::UnregisterClass(kHelper);

    RegisterHelper();
    EXPECT_TRUE(JavaBridge::HasClass(kHelper));
    // A reset drops registrations just as UnregisterClass does.
    Engine::ProcessState::Reset();
    EXPECT_FALSE(JavaBridge::HasClass(kHelper));
}

TEST_F(JavaBridgeTest, MethodMayUnregisterItsOwnClass) {
    std::string captured = "still here";
    // The handler removes its own class and then reads the string it captured. The bridge must
    // keep the handler alive until it returns, or that string would be destroyed before it is
    // copied into the answer.
    JavaBridge::RegisterClass("Once", {{"Go", [captured](const std::vector<JavaValue>&) {
                                            JavaBridge::UnregisterClass("Once");
                                            return JavaValue(captured);
                                        }}});

    EXPECT_EQ(JavaBridge::CallStatic<std::string>("Once", "Go"), "still here");
    EXPECT_FALSE(JavaBridge::HasClass("Once"));
}

} // namespace
