<?php
// SabreDAV (Debian's php-sabre-dav) behind PHP's built-in server, laid out like Nextcloud: each
// user's folder at /remote.php/dav/files/{user}/ with Basic authentication for that user only.
// Started by webdav_peer_server.py, which sets BRIVANE_DAV_ROOT (the users' folders, one per
// user, named by the user's name percent-encoded) and BRIVANE_DAV_USERS (a JSON object of user
// name → password).
require_once 'Sabre/autoload.php';

class FixedUserBasicAuth extends \Sabre\DAV\Auth\Backend\AbstractBasic {
    private $name;
    private $password;

    public function __construct($name, $password) {
        $this->name = $name;
        $this->password = $password;
    }

    protected function validateUserPass($username, $password) {
        return hash_equals($this->name, $username) && hash_equals($this->password, $password);
    }
}

function refuse($status, $text) {
    http_response_code($status);
    header('Content-Type: text/plain; charset=utf-8');
    echo $text;
    exit;
}

$prefix = '/remote.php/dav/files/';
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
if (strpos($path, $prefix) !== 0) refuse(404, 'Not found');
$encodedUser = explode('/', substr($path, strlen($prefix)), 2)[0];
$user = rawurldecode($encodedUser);
$users = json_decode(getenv('BRIVANE_DAV_USERS'), true);
if ($encodedUser === '' || !array_key_exists($user, $users)) refuse(404, 'No such user');

$folder = getenv('BRIVANE_DAV_ROOT') . '/' . rawurlencode($user);
$server = new \Sabre\DAV\Server(new \Sabre\DAV\FSExt\Directory($folder));
$server->setBaseUri($prefix . $encodedUser . '/');
$server->addPlugin(new \Sabre\DAV\Auth\Plugin(new FixedUserBasicAuth($user, $users[$user]), 'Brivane test'));
$server->exec();
