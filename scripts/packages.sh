# Debian packages the build and the tests need; sourced by ./run and ./test.
# Installs only what is missing, so a second run does not touch apt-get.

BUILD_PACKAGES=(
  cmake ninja-build g++ ccache
  qt6-base-dev libqt6sql6-sqlite
  libqt6sql6-psql libqt6sql6-odbc  # database connections to PostgreSQL servers and through ODBC
  libsqlite3-dev  # Local SQL: result column origins and the read-only authorizer
  libjpeg-dev
  fonts-dejavu-core
  qt6-translations-l10n
  fonts-liberation  # prints and editors ask for Arial, Times New Roman, Courier New
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev
  python3 python3-shapely python3-pil
  libtiff-tools imagemagick libjpeg-turbo-progs
  python3-ezdxf python3-dbfread dbview pxlib-dev pkg-config
  fonts-liberation crudini xvfb xauth
  emf2svg libwmf-bin fonts-urw-base35 librsvg2-bin
  poppler-utils
  python3-numpy  # picture link points: the placement fit
  xdotool
  # sql connections: a throw-away PostgreSQL server, and SQLite's ODBC driver
  # for the Driver= connection test
  postgresql unixodbc libsqliteodbc
  # viewers
  unrtf  # the rich text reader's plain text, cross-checked
  # end viewers
)

install_missing() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
