#include "addin_host.h"

#include "api.h"
#include "protk_host.h"

extern "C" ProError user_initialize_plus(ProHostStartup *startup);
extern "C" void user_terminate_plus(void);

void AddinHostTest::SetUp() {
    ProHostStartup startup{};
    startup.record_version = PROTK_STARTUP_VERSION;
    startup.host_release = PROTK_RELEASE;
    startup.host_build = PROTK_BUILD;
    startup.addin_dir = DEMO_ADDIN_DIR;
    startup.app_id = 1;
    startup.language_id = PROTK_LANGUAGE_JAPANESE;
    startup.resolve = host::resolve;
    ASSERT_EQ(user_initialize_plus(&startup), PRO_TK_NO_ERROR) << startup.error_text;
    host_.log().clear();
}

void AddinHostTest::TearDown() {
    user_terminate_plus();
    EXPECT_EQ(host_.outstanding_handles(), 0u) << "host handles left outstanding";
}
