// The control's methods that need no window, called from JScript as a page calls them. Exits
// with the number of the first check that fails, 0 when all pass.
var control = new ActiveXObject("VQFPAPICTRL.VQFPAPICtrlCtrl.1");
var checks = [
  function () { return control.GetVerSion() == "0005000400000010"; },
  function () { return control.Check() === 0; },
  function () { return control.SetServerTime("20101231235959") === 0; },
  function () { return control.SetServerTime(20101231235959) === 0; },
  function () { return control.StartGetImg(-2) === -1; },
  function () { return control.StartGetImg("0") === -1; },
  function () { return control.GetErrorString("-2015").length > 0; },
  function () { return control.GetFeature() === ""; },
  // Without a window the mode is only kept as given.
  function () { control.CtrlType = "register_popup"; return control.CtrlType == "register_popup"; },
  function () { control.FeatureNumThreshold = "25"; return control.FeatureNumThreshold === 25; },
  function () { return control.ShowPopupWindow().length > 0; },
  function () {
    try { control.SetStratege("x"); } catch (e) { return true; }
    return false;
  },
  function () { return control.SetDataByIndex(5, "abc") !== undefined; }
];
for (var i = 0; i < checks.length; ++i) {
  var passed = false;
  try { passed = checks[i](); } catch (e) { passed = false; }
  if (!passed) WScript.Quit(i + 1);
}
WScript.Quit(0);
