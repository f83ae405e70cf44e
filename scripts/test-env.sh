# Sourced by the test scripts (and .ci/run): the environment every test runs in.
# Windows go to Qt's offscreen platform. Chromium refuses to start its sandbox as
# root; only tests and CI relax it, never the program itself.
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
  case " ${QTWEBENGINE_CHROMIUM_FLAGS:-} " in
  *" --no-sandbox "*) ;;
  *) export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox" ;;
  esac
fi
