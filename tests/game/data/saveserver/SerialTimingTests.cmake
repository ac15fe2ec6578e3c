# Tests that compare answer times run alone, so other tests' load does not skew the comparison.
set_tests_properties(
  SaveServerAbuseTest.AnEmailWithoutAnAccountIsAnsweredAsSlowlyAsOneWithAnAccount
  SaveServerAbuseTest.ABurstOfWrongPasswordsIsAnsweredInOrderWhileAnotherDeviceIsServed
  PROPERTIES RUN_SERIAL TRUE)
