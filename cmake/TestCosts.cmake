# Read by ctest after every test program's list of tests: the cases that take long get a cost,
# so that ctest starts them first and the short ones fill the gaps, instead of the longest cases
# starting last and the run waiting on them alone at its end. Once ctest has timed a run of its
# own it orders by what it measured. Suites by the seconds their longest case takes on an idle
# machine; a pattern matches the suite's name in the test's name.
set(_ampora_costs
  "WindowSweep\\.=40" "PageSweep\\.=40" "TalixZelCommands\\.=25" "Search\\.=13" "FailedSaveTest\\.=11"
  "SimpleTransfer\\.=10" "RecFileCut\\.=8" "PageLateUnit\\.=7" "TalixMPage\\.=6" "TalixPCCommands\\.=6"
  "PageGeometry\\.=6" "PageLink\\.=5" "LiveAdapters\\.=5" "TalixPCPage\\.=4" "TalixHPLayout\\.=4"
  "PageWidth\\.=4" "FailedReads\\.=4" "PollingMailbox\\.=4" "PCPageWire\\.=4" "OnLineState\\.=4"
  "PageSkeleton\\.=3" "SearchLate\\.=3" "RecFile\\.=3" "ScopeSilence\\.=3" "Snapshots\\.=3" "PollingPty\\.=3")
foreach(_list platform_tests_TESTS sim_tests_TESTS core_tests_TESTS comm_tests_TESTS recipes_tests_TESTS
              config_pages_tests_TESTS live_tests_TESTS test_pages_cs_tests_TESTS test_pages_tests_TESTS
              monitor_tests_TESTS app_tests_TESTS data_tests_TESTS)
  foreach(_test IN LISTS ${_list})
    foreach(_rule IN LISTS _ampora_costs)
      string(REPLACE "=" ";" _pair "${_rule}")
      list(GET _pair 0 _pattern)
      list(GET _pair 1 _cost)
      if(_test MATCHES "(^|/)${_pattern}")
        set_tests_properties("${_test}" PROPERTIES COST ${_cost})
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
